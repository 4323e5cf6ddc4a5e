// The browser panel where Chromium's sandbox cannot run: the panel says why and what to do, and the
// program goes on. Unlike the other browser tests this one leaves the sandbox as the program has it.
#include "windows/MainWindowFixture.h"

#include "browser/BrowserSandbox.h"
#include "browser/BrowserWindow.h"
#include "controls/TextDisplay.h"

#include <QLabel>

#include <unistd.h>

using namespace velmoro;

namespace {

TEST(BrowserSandbox, OnlyWhatTheUserTurnedOffHimselfLetsTheBrowserStartWithoutItsSandbox)
{
    const struct
    {
        const char* name;
        // By the case names, the fields are in this order: whether the program runs as root,
        // whether user namespaces are available, the value of QTWEBENGINE_DISABLE_SANDBOX, and the
        // extra browser flags.
        BrowserSandbox::Facts facts;
        const char16_t* mentions; // "" when the browser may start
    } cases[] = {
        {"ordinary user", {false, true, {}, {}}, u""},
        {"root", {true, true, {}, {}}, u"root"},
        {"root, other flags", {true, true, {}, "--disable-gpu"}, u"root"},
        {"root, flag as part of another", {true, true, {}, "--no-sandboxes"}, u"root"},
        {"root, user's --no-sandbox", {true, true, {}, "--disable-gpu --no-sandbox"}, u""},
        {"root, user's QTWEBENGINE_DISABLE_SANDBOX", {true, true, "1", {}}, u""},
        {"root, QTWEBENGINE_DISABLE_SANDBOX=0", {true, true, "0", {}}, u"root"},
        {"no user namespaces", {false, false, {}, {}}, u"ユーザー名前空間"},
        {"no user namespaces, user's --no-sandbox", {false, false, {}, "--no-sandbox"}, u""},
    };
    // A non-empty obstacle must name its cause and also say that the rest of the program keeps
    // running. --no-sandbox counts only as a whole flag, and the variable counts when it is set to
    // 1 but not when it is set to 0.
    for (const auto& c : cases) {
        const QString obstacle = BrowserSandbox::obstacle(c.facts);
        const QString mentions = QString::fromUtf16(c.mentions);
        if (mentions.isEmpty()) {
            EXPECT_EQ(obstacle, QString()) << c.name;
        } else {
            EXPECT_TRUE(obstacle.contains(mentions)) << c.name << ": " << obstacle.toStdString();
            EXPECT_TRUE(obstacle.contains(u"ほかの機能は、このまま動いています"_qs)) << c.name;
        }
    }
}

class BrowserWithoutSandbox : public test::MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Lists the browser keyword among realWindows; registerRealWindows below supplies the
        // factory that builds it.
        realWindows << BrowserWindow::keyword();
    }
    void registerRealWindows(WindowFactory& windows) override
    {
        MainWindowTest::registerRealWindows(windows);
        windows.add(BrowserWindow::keyword(), [this] { return std::make_unique<BrowserWindow>(session()); });
    }
};

TEST_F(BrowserWithoutSandbox, ChoosingTheBrowserPanelAsRootExplainsAndTheProgramGoesOn)
{
    // The obstacle under test arises only for root, so any other user skips the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the sandbox refuses only root";
    // Either setting would let the browser start as root without its sandbox, so both must be
    // absent for the notice to appear.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"));
    ASSERT_FALSE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"));
    set(u"Application Setting"_qs, u"Reflesh"_qs, u"1"_qs);
    open();
    choose(bar().panelMenu(), u"SelectButton3"_qs); // Bidブラウザ
    BrowserWindow* browser = window->findChild<BrowserWindow*>();
    ASSERT_NE(browser, nullptr);
    // Polls for up to 5 seconds until the notice exists; no web view is made in its place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->notice() != nullptr; }, 5000));
    EXPECT_EQ(browser->view(), nullptr);
    EXPECT_TRUE(browser->notice()->isVisible());
    EXPECT_TRUE(browser->notice()->text().contains(u"通常のユーザーで起動してください"_qs));
    EXPECT_GT(browser->notice()->width(), 200);

    // The program goes on: the countdown still ticks and the other panels still come.
    const QString before = bar().currentTime()->value();
    // Advancing clock() by 3 must change the toolbar's time display, which shows the countdown
    // still runs while the browser is refused.
    clock().advance(3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar().currentTime()->value() != before; }, 3000));
    choose(bar().panelMenu(), u"SelectButton1"_qs);
    EXPECT_TRUE(panelShown(u"メインパネル"_qs));
    // Going back to the browser panel shows the same notice again and still makes no view.
    choose(bar().panelMenu(), u"SelectButton3"_qs);
    EXPECT_TRUE(browser->notice()->isVisible());
    EXPECT_EQ(browser->view(), nullptr);
}

} // namespace
