#include "MainWindowFixture.h"

#include "controls/Button.h"
#include "controls/ChoiceButton.h"
#include "controls/NumberDisplay.h"
#include "controls/NumericInputBox.h"
#include "controls/OptionButton.h"
#include "controls/OptionGroup.h"
#include "controls/StringInputBox.h"
#include "controls/TextDisplay.h"
#include "framework/InterfaceCommands.h"
#include "framework/Twips.h"
#include "windows/MainToolbar.h"
#include "windows/MainWindow.h"
#include "windows/PanelLayout.h"
#include "windows/Statusbar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <string_view>

using namespace velmoro;
using namespace velmoro::testkit;
using velmoro::test::MainWindowTest;

namespace {

TEST_F(MainWindowTest, TypingAnIdFillsTheItemLineAndRegisteringAddsTheRow)
{
    open();
    EXPECT_EQ(bar().loginState()->value(), u"成功"_qs);
    EXPECT_EQ(bar().loginId()->value(), u"alice"_qs);
    type(bar().auctionId(), u"s100000001"_qs);
    EXPECT_EQ(bar().title()->value(), u"テスト品 シフトJIS"_qs);
    EXPECT_EQ(bar().price()->value().toString(), u"1000"_qs);
    EXPECT_EQ(bar().bidUnit()->value().toString(), u"100"_qs);
    EXPECT_FALSE(bar().endTime()->value().isEmpty());

    type(bar().limit(), u"1500"_qs);
    type(bar().leadSeconds(), u"20"_qs);
    choose(bar().method(), u"OBじわじわ"_qs);
    click(u"BT登録更新"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u"1500,20,1,じわじわ,"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"Disp設定時間"_qs), u"20秒前"_qs);
    EXPECT_FALSE(sent(u"メインパネル"_qs, u"オークション入札リストXML"_qs).isEmpty());

    // The next tick fetches it: the state shows in the list.
    tick();
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u"取得待ち"_qs);

    // Choosing the row in the list fills the toolbar with its settings; 削除 removes it.
    type(bar().auctionId(), u"e100000002"_qs);
    core->sendData(u"Main"_qs, u"オークション入札リスト"_qs, QString(), Value(u"s100000001"_qs));
    EXPECT_EQ(bar().auctionId()->value(), u"s100000001"_qs);
    EXPECT_EQ(bar().limit()->value().toString(), u"1500"_qs);
    EXPECT_EQ(bar().method()->value(), u"じわじわ"_qs);
    click(u"BT削除"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u"<none>"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u""_qs);
}

TEST_F(MainWindowTest, CleaningAsksFirstAndRemovesOnlyEndedRows)
{
    open();
    for (const QString& id : {u"s100000001"_qs, u"e100000002"_qs}) {
        type(bar().auctionId(), id);
        type(bar().limit(), u"1500"_qs);
        click(u"BT登録更新"_qs);
    }
    list()->setList(Value(u"状態"_qs), 0, Value(u"終了"_qs));
    answers.queued.push_back(u"No"_qs);
    click(u"BT掃除"_qs);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked.back().text, u"終了済みの項目をリストから削除します。よろしいですか？"_qs);
    EXPECT_EQ(list()->listCount(), 2);
    answers.queued.push_back(u"Yes"_qs);
    answers.queued.push_back(u"OK"_qs); // told that it is done
    click(u"BT掃除"_qs);
    EXPECT_EQ(answers.asked.back().title, u"掃除完了の確認"_qs);
    EXPECT_EQ(list()->listCount(), 1);
    EXPECT_EQ(cell(u"e100000002"_qs, u"状態"_qs), u""_qs);
}

TEST_F(MainWindowTest, ThePanelSelectorShowsOnePanelAtATime)
{
    open();
    EXPECT_TRUE(panelShown(u"メインパネル"_qs));
    choose(bar().panelMenu(), u"SelectButton2"_qs); // 入札ログ
    EXPECT_TRUE(panelShown(u"ログ"_qs));
    EXPECT_FALSE(panelShown(u"メインパネル"_qs));
    EXPECT_FALSE(panelShown(u"グルーピング"_qs));
    choose(bar().panelMenu(), u"SelectButton4"_qs); // グルーピング
    EXPECT_TRUE(panelShown(u"グルーピング"_qs));
    EXPECT_FALSE(panelShown(u"ログ"_qs));
    EXPECT_EQ(bar().panelMenu()->value(), u"グルーピング"_qs);
}

TEST_F(MainWindowTest, AFailedSignInShowsFailureAndSignInAgainRecovers)
{
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::encodePassword(u"wrong"_qs));
    open();
    EXPECT_EQ(bar().loginState()->value(), u"失敗"_qs);
    // The user puts the right password on the site's side of things: the account now takes "wrong".
    simulator().state().house.account(u"alice"_qs)->password = u"wrong"_qs;
    click(u"BT再ログイン"_qs);
    // It shows "接続中" while the site answers.
    EXPECT_TRUE(QTest::qWaitFor([this] { return bar().loginState()->value() == u"成功"_qs; }, 10000))
        << bar().loginState()->value().toStdString();
}

TEST_F(MainWindowTest, ClosingAsksAndNoKeepsEverythingRunning)
{
    open();
    answers.queued.push_back(u"No"_qs);
    window->close();
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked.back().text, u"終了してもよろしいですか？"_qs);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->countdownTimer().isActive());
    // The menu's 終了 asks the same; Yes signs out and ends.
    const int signIns = requested(u"/config/login"_qs).size();
    answers.queued.push_back(u"Yes"_qs);
    QPointer<MainWindow> alive(window);
    window->findChild<QAction*>(u"mnuFileExit"_qs)->trigger();
    // The windows close once the site has answered the sign-out.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            FrameworkHarness::flushDeletions();
            return alive.isNull();
        },
        10000));
    EXPECT_GT(requested(u"/config/login"_qs).size(), signIns); // the sign-out
}

TEST_F(MainWindowTest, TheCountdownTicksAtTheIntervalAndShowsTheTime)
{
    set(u"Application Setting"_qs, u"Reflesh"_qs, u"1"_qs);
    open();
    EXPECT_EQ(window->countdownTimer().intervalSeconds(), 1);
    ASSERT_TRUE(window->countdownTimer().isActive());
    clock().advance(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar().currentTime()->value().isEmpty(); }, 3000));
    EXPECT_EQ(bar().currentTime()->value(), u"2024/03/10 12:00:07"_qs);
    core->relayIFCommand(QString(), u"Main"_qs, u"Main"_qs, InterfaceCommands::ifCmdMessage(u"タイマーOFF"_qs));
    EXPECT_FALSE(window->countdownTimer().isActive());
}

TEST_F(MainWindowTest, StepBiddingCannotBeChosenWhileTheLogicDisablesIt)
{
    open();
    core->relayIFCommand(QString(),
                         u"Main"_qs,
                         u"Main"_qs,
                         InterfaceCommands::ifCmdData(u"OBじわじわEnabled"_qs, QString(), Value(false)));
    choose(bar().method(), u"OBじわじわ"_qs);
    EXPECT_EQ(bar().method()->value(), u"一発"_qs);
}

TEST_F(MainWindowTest, TheToolbarControlsSitWhereTheDesignPlacesThem)
{
    open();
    const struct
    {
        const char16_t* name;
        QRect twips;
    } placed[] = {
        {u"OPメニュー", {120, 90, 1350, 1710}},
        {u"TXLoginID", {2760, 135, 1305, 345}},
        {u"BT再ログイン", {6135, 135, 1110, 360}},
        {u"BTすべて最新取得", {10170, 135, 1485, 360}},
        {u"TBオークションID", {2775, 585, 1290, 345}},
        {u"TB設定価格", {4590, 585, 1170, 345}},
        {u"OP入札方法", {8760, 570, 1740, 375}},
        {u"BT登録更新", {10635, 585, 1020, 360}},
        {u"TX品名", {2775, 1020, 7725, 345}},
        {u"TX終了時間", {8025, 1425, 2475, 345}},
        {u"BTHP", {10635, 1395, 1020, 360}},
    };
    for (const auto& p : placed) {
        const QString name = QString::fromUtf16(p.name);
        auto* control = bar().findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        const QRect expected = PanelLayout::fromTwips(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height());
        EXPECT_EQ(control->parentWidget(), &bar()) << name.toStdString();
        if (name == u"TB設定価格" || name == u"OP入札方法") {
            // The entry line makes room for a whole auction ID: its controls move right, no further than
            // the ID box grew.
            const int grown = bar().auctionId()->width() - PanelLayout::fromTwips(0, 0, 1290, 0).width();
            EXPECT_GE(control->x(), expected.x()) << name.toStdString();
            EXPECT_LE(control->x(), expected.x() + grown) << name.toStdString();
            EXPECT_LE(std::abs(control->y() - expected.y()), 1) << name.toStdString();
            continue;
        }
        if (name == u"BTすべて最新取得") {
            // The buttons before it grow to show their mnemonic: it moves right no further than they grew.
            int grown = 0;
            for (const auto& [before, design] :
                 {std::pair{u"BT再ログイン", 1110}, {u"BT掃除", 780}, {u"BT最新情報取得", 1485}})
                grown += bar().findChild<QWidget*>(QString::fromUtf16(before))->width()
                    - PanelLayout::fromTwips(0, 0, design, 0).width();
            EXPECT_GE(control->x(), expected.x()) << name.toStdString();
            EXPECT_LE(control->x(), expected.x() + grown) << name.toStdString();
            continue;
        }
        // Controls that size themselves to their font keep their place; their size may differ.
        EXPECT_LE((control->pos() - expected.topLeft()).manhattanLength(), 1) << name.toStdString();
    }
    // Left to right on the login line, as the design orders them.
    EXPECT_LT(bar().loginId()->geometry().right(), bar().loginState()->geometry().left());
}

// A window moved to a screen of another resolution places its toolbar in that screen's pixels; the
// two-screen run of this test gives it one (elsewhere it is skipped).
TEST_F(MainWindowTest, TheToolbarFollowsTheWindowToAScreenOfAnotherResolution)
{
    const bool screensGiven = qEnvironmentVariable("QT_QPA_PLATFORM").contains(u"configfile"_qs);
    if (!screensGiven)
        GTEST_SKIP() << "needs the screens of the two-screen run";
    ASSERT_GE(QGuiApplication::screens().size(), 2);
    open();
    QScreen* second = QGuiApplication::screens().at(1);
    ASSERT_NE(second->logicalDotsPerInchY(), window->screen()->logicalDotsPerInchY());
    window->windowHandle()->setScreen(second);
    QApplication::processEvents();
    ASSERT_EQ(window->screen(), second);
    const double perPixel = 1440.0 / second->logicalDotsPerInchY();
    EXPECT_DOUBLE_EQ(Twips::perPixel(window), perPixel);
    EXPECT_EQ(bar().height(), qRound(MainToolbar::HeightTwips / perPixel));
    for (const char16_t* name : {u"BT再ログイン", u"TX品名", u"BTHP"}) {
        auto* control = bar().findChild<QWidget*>(QString::fromUtf16(name));
        ASSERT_NE(control, nullptr);
        const QRect design = name == std::u16string_view(u"BT再ログイン") ? QRect(6135, 135, 1110, 360)
            : name == std::u16string_view(u"TX品名")                      ? QRect(2775, 1020, 7725, 345)
                                                                          : QRect(10635, 1395, 1020, 360);
        EXPECT_EQ(control->pos(), QPoint(qRound(design.x() / perPixel), qRound(design.y() / perPixel)))
            << QString::fromUtf16(name).toStdString();
    }
}

// Site work shows in the status bar: its text and the moving strip while an access runs.
TEST_F(MainWindowTest, TheStatusBarShowsTheAccessAndItsText)
{
    open();
    Statusbar* bar = window->statusbar();
    EXPECT_FALSE(bar->stripRunning());
    const auto toWindow
        = [&](const QString& command) { core->relayIFCommand(QString(), u"Main"_qs, u"Main"_qs, command); };
    toWindow(InterfaceCommands::ifCmdMessage(u"DB_ACCESS_START_KEY"_qs));
    toWindow(InterfaceCommands::ifCmdData(u"StatusMessage"_qs, QString(), Value(u"alice のログイン中...  "_qs)));
    EXPECT_TRUE(bar->stripRunning());
    EXPECT_EQ(bar->statusMessage(), u"alice のログイン中...  "_qs);
    EXPECT_GT(bar->messageRect().width(), 0);
    EXPECT_EQ(bar->stripRect().width(), Statusbar::StripPeriodPixels);
    EXPECT_GT(bar->stripRect().left(), bar->messageRect().right());
    const int offset = bar->stripOffset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->stripOffset() != offset; }, 1000)) << "the strip moves";
    toWindow(InterfaceCommands::ifCmdMessage(u"DB_ACCESS_END_KEY"_qs));
    EXPECT_FALSE(bar->stripRunning());
    EXPECT_TRUE(bar->stripRect().isEmpty());
    // A real sign-in runs the strip while the site answers, and stops it once it is over.
    click(u"BT再ログイン"_qs);
    EXPECT_TRUE(bar->stripRunning());
    settleSignIn();
    EXPECT_FALSE(bar->stripRunning());
}

// The window comes back where and as large as the user left it.
TEST_F(MainWindowTest, TheWindowKeepsItsSizeBetweenRuns)
{
    open();
    window->showNormal();
    window->setGeometry(40, 60, 900, 700);
    QApplication::processEvents();
    stop();
    EXPECT_FALSE(get(u"Window"_qs, u"MainGeometry"_qs).isEmpty());
    window = nullptr;
    open();
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(900, 700));
}

} // namespace

namespace {

// The window shows the program's own icon, the one the desktop entry names, not the toolkit's.
TEST_F(MainWindowTest, TheWindowCarriesTheProgramsIcon)
{
    open();
    const QImage shown = window->windowIcon().pixmap(48, 48).toImage();
    ASSERT_FALSE(shown.isNull());
    const QImage own = QIcon(u":/velmoro/icon.svg"_qs).pixmap(48, 48).toImage();
    ASSERT_FALSE(own.isNull()) << "the icon is built into the program";
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), own.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(MainWindow::desktopFileName(), u"io.github.velmoro.Velmoro"_qs);
}

// Screen readers name every box of the toolbar by its label, and hear the status text.
TEST_F(MainWindowTest, BoxesAreNamedByTheirLabelsAndTheStatusTextIsExposed)
{
    open();
    const std::pair<InputBoxBase*, QString> boxes[] = {
        {bar().auctionId(), u"オークションID"_qs},
        {bar().limit(), u"価格"_qs},
        {bar().quantity(), u"個数"_qs},
        {bar().leadSeconds(), u"時間"_qs},
        {bar().title(), u"品名"_qs},
        {bar().price(), u"現在の価格"_qs},
        {bar().endTime(), u"終了時間"_qs},
        {bar().loginState(), u"ログイン状況"_qs},
    };
    for (const auto& [box, name] : boxes) {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(box->textField());
        ASSERT_NE(field, nullptr) << name.toStdString();
        EXPECT_EQ(field->text(QAccessible::Name), name);
    }
    core->relayIFCommand(
        QString(),
        u"Main"_qs,
        u"Main"_qs,
        InterfaceCommands::ifCmdData(u"StatusMessage"_qs, QString(), Value(u"s100000001 の情報取得中...  "_qs)));
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(window->statusbar());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(QAccessible::Name), u"状況"_qs);
    EXPECT_EQ(status->text(QAccessible::Description), u"s100000001 の情報取得中...  "_qs);
}

} // namespace
