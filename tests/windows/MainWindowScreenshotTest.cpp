// The whole program as the user sees it: the main window with each panel shown in turn against the
// simulator, saved under build/test-output. The checks read what must be seen: the
// panel the selector chose fills the window below the toolbar, the others are hidden, and the rows the
// user registered stand in the list with their Japanese titles.
#include "engine/MainLogicFixture.h"

#include "controls/Button.h"
#include "controls/ChoiceButton.h"
#include "controls/ListStoreModel.h"
#include "controls/OptionGroup.h"
#include "controls/StringInputBox.h"
#include "windows/AccountWindow.h"
#include "windows/AuctionListView.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"
#include "windows/MainPanelWindow.h"
#include "windows/MainToolbar.h"
#include "windows/MainWindow.h"
#include "windows/PanelWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace velmoro;
using namespace velmoro::testkit;

namespace {

class MainWindowScreens : public test::MainLogicTest
{
protected:
    void SetUp() override
    {
        MainLogicTest::SetUp();
        realWindows << u"Main"_qs << u"メインパネル"_qs << u"ログ"_qs << u"グルーピング"_qs << u"ユーザー登録"_qs;
        set(u"AuctionID"_qs, u"s100000001"_qs, u"1500,15,1,一発,"_qs);
        set(u"AuctionID"_qs, u"e100000002"_qs, u"3000,20,1,じわじわ,"_qs);
        set(u"Grouping"_qs, u"e100000002"_qs, u"A"_qs);
    }
    void registerRealWindows(IFAllocator& windows) override
    {
        PanelWindows::Register(windows);
        windows.Register(u"Main"_qs, [this] {
            return std::make_unique<MainWindow>([this] { return program->countdownSeconds; }, settings);
        });
    }
    template <typename Window>
    Window* find() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* w = qobject_cast<Window*>(top))
                return w;
            if (auto* w = top->findChild<Window*>())
                return w;
        }
        return nullptr;
    }
    void open()
    {
        start();
        window = find<MainWindow>();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 720);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Every row fetched once, as the first tick does.
        tick();
        for (const auto& [id, price] : {std::pair{u"s100000001"_qs, 1000}, std::pair{u"e100000002"_qs, 1000}})
            fetched(id, price, u""_qs, 600);
    }
    void choosePanel(const QString& button)
    {
        auto* choice = window->toolbar()->panelMenu()->findChild<ChoiceButton*>(button);
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice->innerButton(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The sub-window of a panel, and whether it fills the area below the toolbar.
    QMdiSubWindow* host(QWidget* panel) const { return qobject_cast<QMdiSubWindow*>(panel->parentWidget()); }
    void save(QWidget* what, const QString& name)
    {
        const QImage image = what->grab().toImage();
        QDir().mkpath(QStringLiteral(VELMORO_TEST_OUTPUT_DIR));
        EXPECT_TRUE(image.save(QStringLiteral(VELMORO_TEST_OUTPUT_DIR "/program_%1.png").arg(name)));
    }

    MainWindow* window = nullptr;
};

TEST_F(MainWindowScreens, EachPanelFillsTheWindowInTurnAndTheAccountWindowOpensFromTheMenu)
{
    open();
    auto* mainPanel = find<MainPanelWindow>();
    auto* log = find<LogWindow>();
    auto* grouping = find<GroupingWindow>();
    ASSERT_TRUE(mainPanel && log && grouping);
    const struct
    {
        const char16_t* button;
        QWidget* panel;
        const char* name;
    } panels[] = {{u"SelectButton1", mainPanel, "main_panel"},
                  {u"SelectButton2", log, "log"},
                  {u"SelectButton4", grouping, "grouping"}};
    for (const auto& p : panels) {
        choosePanel(QString::fromUtf16(p.button));
        for (const auto& other : panels)
            EXPECT_EQ(host(other.panel)->isVisible(), other.panel == p.panel) << p.name << " / " << other.name;
        QMdiSubWindow* sub = host(p.panel);
        EXPECT_TRUE(sub->isMaximized()) << p.name;
        EXPECT_EQ(sub->geometry(), window->panelArea()->viewport()->rect()) << p.name;
        save(window, QString::fromLatin1(p.name));
    }

    // The registered rows, with the titles the site gave, in the main panel's list.
    choosePanel(u"SelectButton1"_qs);
    const QAbstractItemModel* rows = mainPanel->AuctionList()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    QStringList titles;
    for (int row = 0; row < rows->rowCount(); ++row)
        titles << rows->index(row, 1).data().toString();
    EXPECT_EQ(titles, (QStringList{u"品 s100000001"_qs, u"品 e100000002"_qs}));

    // 設定 → アカウント設定/ユーザー登録 opens the account window, modal (the test answers it at once; the
    // panel windows' tests drive and photograph it).
    answers.queued.push_back(u""_qs);
    window->findChild<QAction*>(u"mnuUserAcception"_qs)->trigger();
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked.back().kind, ModalRequest::Kind::ModalWindow);
    EXPECT_EQ(answers.asked.back().title, u"ユーザー登録フォーム"_qs);
}

} // namespace
