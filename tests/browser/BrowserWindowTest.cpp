// The browser panel in the real main window, on the real main logic, signed in to the site simulator.
// The tests click the panel's buttons and links in the pages and read what the browser, the status
// line and the main window's toolbar show.
#include "engine/MainLogicFixture.h"

#include "browser/BrowserWindow.h"
#include "controls/ChoiceButton.h"
#include "controls/OptionGroup.h"
#include "controls/StringInputBox.h"
#include "controls/TextDisplay.h"
#include "windows/MainToolbar.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <optional>

using namespace velmoro;
using namespace velmoro::testkit;

namespace {

constexpr int LoadTimeoutMs = 20000;

class BrowserPanelTest : public test::MainLogicTest
{
protected:
    void SetUp() override
    {
        MainLogicTest::SetUp();
        realWindows << u"Main"_qs << BrowserWindow::keyword();
    }
    void registerRealWindows(WindowFactory& windows) override
    {
        windows.add(u"Main"_qs, [this] {
            return std::make_unique<MainWindow>([this] { return program->countdownSeconds; }, settings);
        });
        windows.add(BrowserWindow::keyword(), [this] { return std::make_unique<BrowserWindow>(session()); });
    }
    template <class Window>
    static Window* find()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* found = qobject_cast<Window*>(widget))
                return found;
        }
        return nullptr;
    }
    void open()
    {
        start();
        window = find<MainWindow>();
        browser = find<BrowserWindow>();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(browser, nullptr);
        window->resize(1280, 720);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Picks the browser in the main window's panel menu, as the user does, and waits for the top page.
    void showBrowser()
    {
        auto* choice = window->toolbar()->panelMenu()->findChild<ChoiceButton*>(u"SelectButton3"_qs);
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice->innerButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser->view() != nullptr; }, LoadTimeoutMs));
        waitForPage(browser->topPageUrl());
    }
    QWebEnginePage* page() const { return browser->view()->page(); }
    QString mainId() const { return mainValue(u"オークションID"_qs).toString(); }
    QString toolbarId() const { return window->toolbar()->auctionId()->value(); }

    // Waits until the panel shows url, fully loaded, and the address reached the main logic.
    void waitForPage(const QString& url)
    {
        const bool shown = QTest::qWaitFor(
            [&] {
                // The document itself must be there, not only the address asked for.
                return page()->url() == QUrl(url) && !page()->isLoading() && lastAccessUrl() == url
                    && script(u"location.href + ' ' + document.readyState"_qs).toString() == url + u" complete"_qs;
            },
            LoadTimeoutMs);
        ASSERT_TRUE(shown) << "waiting for " << url.toStdString() << ", showing "
                           << page()->url().toString().toStdString();
        QApplication::processEvents();
    }
    QString lastAccessUrl() const
    {
        return core->mainDataBag().value(QString(), BrowserWindow::keyword(), u"AccessURL"_qs, QString()).toString();
    }
    QVariant script(const QString& code)
    {
        // The answer may come after a timeout, when this frame is gone.
        auto answer = std::make_shared<std::optional<QVariant>>();
        page()->runJavaScript(code, [answer](const QVariant& value) { *answer = value; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, LoadTimeoutMs));
        return answer->value_or(QVariant());
    }
    // A link in the page the user clicks with the mouse (a click by script would not count as the user's
    // for the browser's history); target "_blank" asks for a new window.
    void followLink(const QString& url, const QString& target = {})
    {
        clickLink(url, target);
        waitForPage(url);
    }
    void clickLink(const QString& url, const QString& target = {})
    {
        script(uR"(var a = document.createElement('a'); a.href = '%1'; a.target = '%2'; a.textContent = 'link';
                   a.style.cssText = 'position: fixed; left: 0; top: 0; width: 80px; height: 40px; z-index: 9999; display: block';
                   document.body.appendChild(a);)"_qs.arg(url, target));
        QWidget* content = browser->view()->focusProxy();
        ASSERT_NE(content, nullptr);
        QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(20, 20));
    }
    QString pageText() { return script(u"document.body.innerText"_qs).toString(); }
    void press(const QString& button)
    {
        auto* found = browser->findChild<QPushButton*>(button);
        ASSERT_NE(found, nullptr) << button.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }
    int requestsFor(const QString& path) const
    {
        int count = 0;
        for (const auto& entry : simulator().record().entries())
            count += entry.path == path ? 1 : 0;
        return count;
    }
    QString itemUrl(const QString& id) { return session().site().getItemPageURL(id); }

    MainWindow* window = nullptr;
    BrowserWindow* browser = nullptr;
};

TEST_F(BrowserPanelTest, TheBrowserIsMadeOnlyWhenShownAndOpensSignedInOnTheTopPage)
{
    open();
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    // Started and hidden behind the main panel: no browser yet.
    QTest::qWait(100);
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(browser->view(), nullptr);
    EXPECT_EQ(requestsFor(u"/"_qs), 0);

    showBrowser();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->topPageUrl(), u"http://auctions.example/"_qs);
    EXPECT_EQ(browser->status()->text(), browser->topPageUrl());
    // Signed in as the program's user: the site greets alice and saw the sign-in cookies.
    const QString text = pageText();
    EXPECT_TRUE(text.contains(u"こんにちは、 alice さん"_qs)) << text.toStdString();
    bool sawSignIn = false;
    for (const auto& entry : simulator().record().entries()) {
        if (entry.path == u"/" && entry.target == u"proxy")
            sawSignIn = entry.cookies.contains(u"Y"_qs) && entry.cookies.contains(u"T"_qs);
    }
    EXPECT_TRUE(sawSignIn);
    EXPECT_EQ(mainId(), u""_qs);
}

TEST_F(BrowserPanelTest, ASignInAfterTheBrowserOpenedSignsTheBrowserInAtItsNextPage)
{
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::encodePassword(u"wrong"_qs));
    open();
    ASSERT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
    showBrowser();
    EXPECT_TRUE(pageText().contains(u"ゲストさん"_qs));

    core->sendData(u"Main"_qs, u"Passwd"_qs, QString(), Value(u"secret"_qs));
    core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    settleSignIn();
    ASSERT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    followLink(u"http://auctions.example/jp/"_qs);
    const QString text = pageText();
    EXPECT_TRUE(text.contains(u"こんにちは、 alice さん"_qs)) << text.toStdString();
}

TEST_F(BrowserPanelTest, EveryAddressTellsTheToolbarItsAuctionAndTheButtonsNavigate)
{
    open();
    showBrowser();
    const QString item = itemUrl(u"s100000001"_qs);
    const QString other = u"http://auctions.example/jp/"_qs;

    followLink(item);
    EXPECT_EQ(mainId(), u"s100000001"_qs);
    EXPECT_EQ(toolbarId(), u"s100000001"_qs);
    EXPECT_EQ(window->toolbar()->title()->value(), u"テスト品 シフトJIS"_qs);
    EXPECT_EQ(browser->status()->text(), item);

    followLink(other);
    EXPECT_EQ(mainId(), u""_qs);
    EXPECT_EQ(toolbarId(), u""_qs);
    EXPECT_EQ(browser->status()->text(), other);

    press(u"BT戻る"_qs);
    waitForPage(item);
    EXPECT_EQ(toolbarId(), u"s100000001"_qs);
    EXPECT_EQ(browser->status()->text(), item);

    press(u"BT進む"_qs);
    waitForPage(other);
    EXPECT_EQ(toolbarId(), u""_qs);
    // Nowhere further to go: the page stays.
    press(u"BT進む"_qs);
    QTest::qWait(300);
    EXPECT_EQ(page()->url(), QUrl(other));

    press(u"BT戻る"_qs);
    waitForPage(item);
    // The user typed another ID; 更新 reloads the page and offers the page's auction again.
    core->sendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(u"e100000002"_qs));
    ASSERT_EQ(toolbarId(), u"e100000002"_qs);
    const QString itemPath = QUrl(item).path();
    const int before = requestsFor(itemPath);
    press(u"BT更新"_qs);
    EXPECT_EQ(toolbarId(), u"s100000001"_qs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsFor(itemPath) > before; }, LoadTimeoutMs));

    press(u"BTトップ"_qs);
    waitForPage(browser->topPageUrl());
    EXPECT_EQ(toolbarId(), u""_qs);

    // A link that asks for a new window opens in the panel.
    const QString ended = itemUrl(u"e100000002"_qs);
    followLink(ended, u"_blank"_qs);
    EXPECT_EQ(toolbarId(), u"e100000002"_qs);
    EXPECT_EQ(browser->status()->text(), ended);
}

// An advertising frame may load what it likes, but only the page itself names the auction.
TEST_F(BrowserPanelTest, AFrameGoingToAnItemPageDoesNotChangeTheAuction)
{
    open();
    showBrowser();
    const QString item = itemUrl(u"e100000002"_qs);
    const QString itemPath = QUrl(item).path();
    const int before = requestsFor(itemPath);
    script(u"var f = document.createElement('iframe'); f.src = '%1'; document.body.appendChild(f);"_qs.arg(item));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(itemPath) > before; }, LoadTimeoutMs));
    QTest::qWait(500);
    EXPECT_EQ(toolbarId(), u""_qs);
    EXPECT_EQ(mainId(), u""_qs);
    EXPECT_EQ(lastAccessUrl(), browser->topPageUrl());
    EXPECT_EQ(page()->url(), QUrl(browser->topPageUrl()));
}

// Receives what the panel hands to the desktop's browser.
class DesktopBrowser : public QObject
{
    Q_OBJECT
public:
    DesktopBrowser()
    {
        QDesktopServices::setUrlHandler(u"http"_qs, this, "open");
        QDesktopServices::setUrlHandler(u"https"_qs, this, "open");
    }
    ~DesktopBrowser() override
    {
        QDesktopServices::unsetUrlHandler(u"http"_qs);
        QDesktopServices::unsetUrlHandler(u"https"_qs);
    }
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
    QList<QUrl> opened;
};

// The panel shows the site only: a link elsewhere, in the page or asking for a new window, goes to the
// desktop's browser and the panel stays where it was.
TEST_F(BrowserPanelTest, ALinkToAnotherSiteOpensInTheDesktopsBrowser)
{
    DesktopBrowser desktop;
    open();
    showBrowser();
    const struct
    {
        QString url;
        QString target;
    } cases[] = {
        {u"http://elsewhere.example/page"_qs, QString()},
        {u"https://elsewhere.example/popup"_qs, u"_blank"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const qsizetype before = desktop.opened.size();
        clickLink(c.url, c.target);
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.opened.size() > before; }, LoadTimeoutMs));
        EXPECT_EQ(desktop.opened.last(), QUrl(c.url));
        QTest::qWait(300);
        EXPECT_EQ(page()->url(), QUrl(browser->topPageUrl()));
        EXPECT_EQ(lastAccessUrl(), browser->topPageUrl());
        EXPECT_TRUE(browser->status()->text().contains(c.url)) << browser->status()->text().toStdString();
    }
    for (const auto& entry : simulator().record().entries())
        EXPECT_FALSE(entry.host.contains(u"elsewhere"_qs)) << entry.host.toStdString();
    // The site's own pages still load in the panel.
    followLink(itemUrl(u"s100000001"_qs));
    EXPECT_EQ(toolbarId(), u"s100000001"_qs);
}

TEST_F(BrowserPanelTest, ScreenshotOfAnItemPageInTheMainWindow)
{
    open();
    showBrowser();
    const QString item = itemUrl(u"s100000001"_qs);
    followLink(item);
    const QString title = u"テスト品 シフトJIS"_qs;
    // Where the page draws the item's title, in the view's pixels.
    const QVariantList box = script(uR"((function() {
        var walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT), node;
        while ((node = walk.nextNode())) {
            if (node.textContent.indexOf('%1') >= 0) {
                var range = document.createRange(); range.selectNodeContents(node);
                var r = range.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];
            }
        }
        return null; })())"_qs.arg(title))
                                 .toList();
    ASSERT_EQ(box.size(), 4);
    // The compositor may need a frame or two after the load.
    QTest::qWait(500);
    const QImage shot = window->grab().toImage();
    QDir().mkpath(QStringLiteral(VELMORO_TEST_OUTPUT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(VELMORO_TEST_OUTPUT_DIR "/browser_item_page.png")));

    const auto darkPixels = [&](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (shot.rect().contains(x, y) && qGray(shot.pixel(x, y)) < 128)
                    ++dark;
            }
        }
        return dark;
    };
    const QPoint viewAt = browser->view()->mapTo(window, QPoint(0, 0));
    const QRect titleArea = QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble())
                                .toAlignedRect()
                                .translated(viewAt);
    ASSERT_FALSE(titleArea.isEmpty());
    EXPECT_GT(darkPixels(titleArea), titleArea.width() / 4) << "the item's title is not drawn";
    const QRect status = browser->status()->geometry().translated(browser->mapTo(window, QPoint(0, 0)));
    EXPECT_EQ(browser->status()->text(), item);
    EXPECT_GT(darkPixels(status), 20) << "the status line is blank";
}

} // namespace

#include "BrowserWindowTest.moc"
