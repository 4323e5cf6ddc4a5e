// The panel windows with the program's real logics, the simulator as the site: selections travel from
// one window to the others and to the main window's toolbar, group counts and the account reach the
// settings file, and a close box unloads a window through its logic.
#include "ProgramWindowsFixture.h"

#include "common/TextEncryption.h"
#include "controls/Button.h"
#include "controls/ListStoreModel.h"
#include "controls/LogBox.h"
#include "controls/NormalLabel.h"
#include "controls/NumericInputBox.h"
#include "controls/PasswordInputBox.h"
#include "controls/SelectListView.h"
#include "controls/StringInputBox.h"
#include "controls/ToggleButton.h"
#include "windows/AccountWindow.h"
#include "windows/AuctionListView.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"
#include "windows/MainPanelWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::ProgramWindowsTest;

namespace {

// Reads the display text of column c for every row, in model order, so a test can compare a whole
// column at once.
QStringList column(const SelectListView* list, int c)
{
    QStringList texts;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        texts << list->model()->index(r, c).data().toString();
    return texts;
}

void clickRow(SelectListView* list, const QString& key)
{
    // Finds the row by its key in the value field; a missing key fails the ASSERT, which ends only
    // this helper.
    const int row = list->searchIndex(list->gdValueFieldIndex(), key);
    ASSERT_GE(row, 0) << key.toStdString();
    const QRect rect = list->view()->visualRect(list->model()->index(row, 0));
    // Clicks the centre of the row's first cell on the viewport, so the selection goes through the
    // view's own mouse handling, as a user's click would.
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, rect.center());
}

void press(QWidget* window, const QString& buttonName)
{
    // Looks up the Button by object name and clicks its inner button, where a user's mouse would
    // land.
    auto* button = window->findChild<Button*>(buttonName);
    ASSERT_NE(button, nullptr) << buttonName.toStdString();
    QTest::mouseClick(button->innerButton(), Qt::LeftButton);
}

void typeInto(InputBoxBase* box, const QString& keys)
{
    // The window is made active and the field focused before typing, so the key events reach it.
    QApplication::setActiveWindow(box->window());
    box->textField()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Select-all and backspace clear the old text, so empty keys leave the box empty. The final
    // Tab moves focus away, as a user leaving the field would.
    box->textField()->selectAll();
    QTest::keyClick(box->textField(), Qt::Key_Backspace);
    QTest::keyClicks(box->textField(), keys);
    QTest::keyClick(box->textField(), Qt::Key_Tab);
}

void showPanel(ProgramCore& core, const QString& panel)
{
    // Picks the panel through the OPmenu field and processes events, so the panel is shown before
    // the test looks at it.
    core.sendData(u"Main"_qs, u"OPメニュー"_qs, QString(), Value(panel));
    QApplication::processEvents();
}

TEST_F(ProgramWindowsTest, TheProgramStartsWithTheThreePanelsAndShowsTheMainPanel)
{
    // With an account stored, all three panels load but only the main panel is on screen, and the
    // account window is not loaded.
    storeAccount();
    start();
    ASSERT_NE(window<MainPanelWindow>(), nullptr);
    ASSERT_NE(window<LogWindow>(), nullptr);
    ASSERT_NE(window<GroupingWindow>(), nullptr);
    EXPECT_EQ(window<AccountWindow>(), nullptr) << "an account is stored";
    EXPECT_TRUE(host(u"メインパネル"_qs)->isVisible());
    EXPECT_FALSE(host(u"ログ"_qs)->isVisible());
    EXPECT_FALSE(host(u"グルーピング"_qs)->isVisible());
    // The count list arrives with group A selected and A's purchase count in the box.
    EXPECT_EQ(window<GroupingWindow>()->countList()->listCount(), 5);
    EXPECT_EQ(window<GroupingWindow>()->countList()->value(), u"A"_qs);
}

TEST_F(ProgramWindowsTest, AStateChangeShowsInBothAuctionListsAtOnce)
{
    storeAccount();
    start();
    // Two auctions registered in this order appear in that same order in the main panel's list and
    // in the grouping window's list.
    registerAuction(u"s100000001"_qs, 1500);
    registerAuction(u"e100000002"_qs, 3000);
    AuctionListView* panelList = window<MainPanelWindow>()->auctionList();
    AuctionListView* groupingList = window<GroupingWindow>()->auctionList();
    for (const AuctionListView* list : {panelList, groupingList})
        EXPECT_EQ(column(list, 0), (QStringList{u"s100000001"_qs, u"e100000002"_qs}));
    tick();
    // The ends lie 20 and 300 seconds ahead of the clock, so both rows stay 待機中 after the first
    // fetch.
    fetched(u"s100000001"_qs, 1000, 20);
    fetched(u"e100000002"_qs, 1000, 300);
    for (const AuctionListView* list : {panelList, groupingList}) {
        EXPECT_EQ(column(list, 1), (QStringList{u"品 s100000001"_qs, u"品 e100000002"_qs}));
        EXPECT_EQ(column(list, 2), (QStringList{u"待機中"_qs, u"待機中"_qs}));
    }

    // The spies count model resets from here on: the state change must reach each list as a row
    // update, not as a full reload.
    QSignalSpy panelReloads(panelList->model(), &QAbstractItemModel::modelReset);
    QSignalSpy groupingReloads(groupingList->model(), &QAbstractItemModel::modelReset);
    clock().advance(5); // fifteen seconds before the first end: its bid goes out
    // 20 - 5 leaves 15 seconds on s100000001, matching the 15 given as 設定時間 in registerAuction;
    // e100000002 still has 295 seconds and keeps waiting.
    tick();
    for (const AuctionListView* list : {panelList, groupingList})
        EXPECT_EQ(column(list, 2), (QStringList{u"入札中"_qs, u"待機中"_qs}));
    EXPECT_EQ(panelReloads.count(), 0);
    EXPECT_EQ(groupingReloads.count(), 0);
}

TEST_F(ProgramWindowsTest, SelectingAGroupedAuctionBelowSelectsItAboveInTheMainPanelAndTheToolbar)
{
    storeAccount();
    start();
    for (const QString& id : {u"a100000001"_qs, u"b100000002"_qs, u"c100000003"_qs})
        registerAuction(id, 1000);
    // The grouping panel is hidden at start, so it is shown before any clicks in it.
    showPanel(*core, u"グルーピング"_qs);
    GroupingWindow* grouping = window<GroupingWindow>();
    ASSERT_TRUE(grouping->isVisible());

    // Each grouping is a row click followed by a group button; b goes to C before a goes to A.
    clickRow(grouping->auctionList(), u"b100000002"_qs);
    press(grouping, u"BTグループC"_qs);
    clickRow(grouping->auctionList(), u"a100000001"_qs);
    press(grouping, u"BTグループA"_qs);
    // The group is stored in the settings file under the auction id. The grouping list shows a
    // before b even though b was grouped first.
    EXPECT_EQ(get(u"Grouping"_qs, u"b100000002"_qs), u"C"_qs);
    EXPECT_EQ(column(grouping->groupingList(), 0), (QStringList{u"a100000001"_qs, u"b100000002"_qs}));
    EXPECT_EQ(column(grouping->groupingList(), 1), (QStringList{u"A"_qs, u"C"_qs}));

    // A click in the grouping list selects the same auction in both auction lists and fills the
    // toolbar, price 1000 included.
    clickRow(grouping->groupingList(), u"b100000002"_qs);
    EXPECT_EQ(grouping->auctionList()->value(), u"b100000002"_qs);
    EXPECT_EQ(window<MainPanelWindow>()->auctionList()->value(), u"b100000002"_qs);
    EXPECT_EQ(mainValue(u"オークションID"_qs).toString(), u"b100000002"_qs);
    EXPECT_EQ(mainValue(u"設定価格"_qs).toCurrency(), Currency::fromYen(1000));

    // 解除 takes the selected auction out of its group.
    press(grouping, u"BTグループ解除"_qs);
    EXPECT_EQ(column(grouping->groupingList(), 0), QStringList{u"a100000001"_qs});
    // After 解除 the settings file holds no group for b, which reads back as an empty string.
    EXPECT_EQ(get(u"Grouping"_qs, u"b100000002"_qs), u""_qs);
}

TEST_F(ProgramWindowsTest, SelectingGroupCShowsItsPurchaseCountAndUpdateStoresANewOne)
{
    storeAccount();
    set(u"Grouping Count"_qs, u"A"_qs, u"1"_qs);
    set(u"Grouping Count"_qs, u"C"_qs, u"3"_qs);
    // Counts for A and C are seeded before start. A is selected at start, so the box shows its 1.
    start();
    showPanel(*core, u"グルーピング"_qs);
    GroupingWindow* grouping = window<GroupingWindow>();
    EXPECT_EQ(grouping->purchaseCount()->gdText(), u"1"_qs);

    // Clicking C brings its stored 3 into the box.
    clickRow(grouping->countList(), u"C"_qs);
    EXPECT_EQ(grouping->purchaseCount()->gdText(), u"3"_qs);

    typeInto(grouping->purchaseCount(), u"5"_qs);
    press(grouping, u"BT購入個数更新"_qs);
    EXPECT_EQ(get(u"Grouping Count"_qs, u"C"_qs), u"5"_qs);
    // Index 2 is C's row. QStringList::value returns an empty string rather than failing when the
    // row is missing.
    EXPECT_EQ(column(grouping->countList(), 1).value(2), u"5"_qs);
    EXPECT_EQ(grouping->countList()->value(), u"C"_qs) << "the reloaded count list keeps the selection";
}

TEST_F(ProgramWindowsTest, SelectingARowInTheMainPanelFillsTheToolbarOnce)
{
    storeAccount();
    start();
    registerAuction(u"a100000001"_qs, 1200);
    registerAuction(u"b100000002"_qs, 3400);
    MainPanelWindow* panel = window<MainPanelWindow>();
    // One click fills both toolbar fields from the clicked row and selects the same auction in the
    // grouping window's list.
    clickRow(panel->auctionList(), u"a100000001"_qs);
    EXPECT_EQ(mainValue(u"オークションID"_qs).toString(), u"a100000001"_qs);
    EXPECT_EQ(mainValue(u"設定価格"_qs).toCurrency(), Currency::fromYen(1200));
    EXPECT_EQ(window<GroupingWindow>()->auctionList()->value(), u"a100000001"_qs);
}

TEST_F(ProgramWindowsTest, TheAccountWindowRefusesEmptyFieldsThenStoresTheScrambledPassword)
{
    answers.queued.push_back(u""_qs); // no account stored: the account window comes up at start
    start();
    AccountWindow* account = window<AccountWindow>();
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(account->isVisible());
    EXPECT_EQ(account->loginIdBox()->value(), u""_qs);

    struct Refusal
    {
        QString id;
        QString password;
        QString message;
    };
    // Each case leaves one field or both empty. The third case gets the LoginID message even
    // though a password was typed, so the ID is checked before the password.
    const Refusal refusals[] = {
        {u""_qs, u""_qs, u"Yahoo LoginID が未入力です。"_qs},
        {u"bob_1"_qs, u""_qs, u"Password が未入力です。"_qs},
        {u""_qs, u"p4ss"_qs, u"Yahoo LoginID が未入力です。"_qs},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message.toStdString());
        typeInto(account->loginIdBox(), r.id);
        typeInto(account->passwordBox(), r.password);
        // Each round starts with no recorded questions and one OK queued for the refusal message,
        // so exactly one question must be asked.
        answers.asked.clear();
        answers.queued.push_back(u"OK"_qs);
        QTest::mouseClick(account->registerToggle()->innerButton(), Qt::LeftButton);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked.front().title, u"ユーザー登録の確認"_qs);
        EXPECT_EQ(answers.asked.front().text, r.message);
        // A refusal leaves the toggle unpressed with its 登録 caption, both fields editable, and
        // nothing written to the settings file.
        EXPECT_EQ(account->registerToggle()->caption(), u"登録"_qs);
        EXPECT_FALSE(account->registerToggle()->innerButton()->isChecked());
        EXPECT_FALSE(account->loginIdBox()->gdLocked());
        EXPECT_TRUE(account->passwordBox()->gdEnabled());
        EXPECT_EQ(get(u"Application Setting"_qs, u"LoginID"_qs), u""_qs);
    }

    // The password box still holds p4ss from the last refusal case, so only the ID is typed now.
    typeInto(account->loginIdBox(), u"bob_1"_qs);
    QTest::mouseClick(account->registerToggle()->innerButton(), Qt::LeftButton);
    EXPECT_EQ(account->registerToggle()->caption(), u"解除"_qs);
    EXPECT_TRUE(account->loginIdBox()->gdLocked());
    EXPECT_FALSE(account->passwordBox()->gdEnabled());
    EXPECT_EQ(get(u"Application Setting"_qs, u"LoginID"_qs), u"bob_1"_qs);
    const QString stored = get(u"Application Setting"_qs, u"EncodedPasswd"_qs);
    // The stored password is not the plain text but decodes back to it, while the main data bag
    // gets the plain ID and password.
    EXPECT_NE(stored, u"p4ss"_qs);
    EXPECT_EQ(TextEncryption::decodePassword(stored), std::optional<QString>(u"p4ss"_qs));
    EXPECT_EQ(mainValue(u"LoginID"_qs).toString(), u"bob_1"_qs);
    EXPECT_EQ(mainValue(u"Passwd"_qs).toString(), u"p4ss"_qs);

    // Pressed again: the fields are free, nothing more is written.
    QTest::mouseClick(account->registerToggle()->innerButton(), Qt::LeftButton);
    EXPECT_EQ(account->registerToggle()->caption(), u"登録"_qs);
    EXPECT_FALSE(account->loginIdBox()->gdLocked());
    EXPECT_TRUE(account->passwordBox()->gdEnabled());
    EXPECT_EQ(get(u"Application Setting"_qs, u"EncodedPasswd"_qs), stored);
    // Every queued answer has been taken: the empty one for the account window at start and each
    // OK.
    EXPECT_TRUE(answers.queued.empty());
}

TEST_F(ProgramWindowsTest, TheAccountWindowOpensWithTheStoredAccountAndClosesWithItsButton)
{
    storeAccount();
    start();
    answers.queued.push_back(u""_qs); // the modal window
    core->sendMessage(u"Main"_qs, u"BTユーザー登録"_qs);
    // The QPointer follows the widget after the registry lets go of it. Closing unloads the window
    // at once, but the widget itself is deleted only when the deferred deletions are flushed.
    QPointer<AccountWindow> account = window<AccountWindow>();
    ASSERT_FALSE(account.isNull());
    EXPECT_EQ(account->loginIdBox()->value(), u"alice"_qs);
    EXPECT_EQ(account->passwordBox()->value(), u"secret"_qs);
    QTest::mouseClick(account->closeButton()->innerButton(), Qt::LeftButton);
    EXPECT_EQ(window<AccountWindow>(), nullptr);
    testkit::FrameworkHarness::flushDeletions();
    EXPECT_TRUE(account.isNull());
}

// Screen readers call every control of the panels and the account window by a name, the boxes by their
// labels, which point at them.
TEST_F(ProgramWindowsTest, EveryPanelControlHasAName)
{
    answers.queued.push_back(u""_qs); // no account: the account window comes up
    start();
    const auto nameOf = [](QWidget* focusPart) {
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(focusPart);
        return shown ? shown->text(QAccessible::Name) : u"<none>"_qs;
    };
    auto* grouping = window<GroupingWindow>();
    auto* account = window<AccountWindow>();
    ASSERT_NE(grouping, nullptr);
    ASSERT_NE(account, nullptr);
    // Each pair holds the part that takes focus and the name expected for it; the grouping
    // window's auction list carries the same name as the main panel's.
    const std::pair<QWidget*, QString> named[] = {
        {window<MainPanelWindow>()->auctionList()->view(), u"オークション入札リスト"_qs},
        {window<LogWindow>()->findChild<LogBox*>()->textArea(), u"入札ログ"_qs},
        {grouping->auctionList()->view(), u"オークション入札リスト"_qs},
        {grouping->groupingList()->view(), u"グルーピングリスト"_qs},
        {grouping->countList()->view(), u"グルーピング個数リスト"_qs},
        {grouping->purchaseCount()->textField(), u"グルーピング購入個数"_qs},
        {grouping->findChild<Button*>(u"BTグループC"_qs)->innerButton(), u"グループC"_qs},
        {grouping->findChild<Button*>(u"BT落札個数クリア"_qs)->innerButton(), u"落札個数リセット"_qs},
        {account->loginIdBox()->textField(), u"Yahoo LoginID"_qs},
        {account->passwordBox()->textField(), u"Password"_qs},
        {account->closeButton()->innerButton(), u"閉じる"_qs},
    };
    for (const auto& [part, name] : named)
        EXPECT_EQ(nameOf(part), name);
    // The labels lead to their boxes.
    for (auto [box, labelName] : {std::pair<InputBoxBase*, const char16_t*>{account->loginIdBox(), u"NormalLabel1"},
                                  {account->passwordBox(), u"NormalLabel2"}}) {
        auto* label = account->findChild<NormalLabel*>(QString::fromUtf16(labelName));
        ASSERT_NE(label, nullptr);
        // The label's buddy must be the box's text field itself, not the box around it.
        EXPECT_EQ(label->frontLabel()->buddy(), box->textField());
    }
}

// The close box of every window becomes "CANCEL" to its logic, which unloads the window.
class CloseBox : public ProgramWindowsTest, public ::testing::WithParamInterface<const char16_t*>
{
};

TEST_P(CloseBox, ClosingAWindowUnloadsItThroughItsLogic)
{
    const QString area = QString::fromUtf16(GetParam());
    // The account window is the only dialog, and it appears at start only when no account is
    // stored; the panels need a stored account and an explicit showPanel.
    const bool dialog = area == u"ユーザー登録";
    if (dialog) {
        answers.queued.push_back(u""_qs); // no account: the account window comes up at start
    } else {
        storeAccount();
    }
    start();
    if (!dialog)
        showPanel(*core, area);
    const QPointer<QWidget> shown = loaded(area);
    ASSERT_FALSE(shown.isNull());
    QWidget* box = host(area);
    ASSERT_TRUE(box->isVisible());
    // A panel's host is the frame's sub-window, which is distinct from the window itself; the
    // dialog is its own host.
    EXPECT_EQ(box != shown.data(), !dialog) << "panels live in the frame's sub-windows";

    // Closing the host removes the window from the registry at once, but the widget is gone only
    // after the flush.
    EXPECT_TRUE(box->close());
    EXPECT_EQ(loaded(area), nullptr);
    testkit::FrameworkHarness::flushDeletions();
    EXPECT_TRUE(shown.isNull());
    // The other windows stay.
    for (const QString& other : {u"メインパネル"_qs, u"ログ"_qs, u"グルーピング"_qs})
        EXPECT_EQ(loaded(other) != nullptr, other != area) << other.toStdString();
}

// Runs the close test once for each of the four area names: the three panels and the account
// window.
INSTANTIATE_TEST_SUITE_P(Windows,
                         CloseBox,
                         ::testing::Values(u"メインパネル", u"ログ", u"グルーピング", u"ユーザー登録"));

} // namespace
