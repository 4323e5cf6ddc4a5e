// The main window with its real panels driven from the keyboard alone: shortcuts, the arrows in the
// option groups and the list's navigation keys. Keys go to whatever has the focus; the focus moves
// only by the user's keys and clicks.
#include "RealPanelsFixture.h"

#include "controls/NumericInputBox.h"
#include "controls/StringInputBox.h"

#include <QAccessible>
#include <QTreeView>

using namespace velmoro;
using velmoro::test::MainWindowTest;

namespace {

using KeyboardTest = test::RealPanelsTest;

TEST_F(KeyboardTest, ShortcutsShowThePanelsAndPressTheButtons)
{
    open();
    const struct
    {
        Qt::Key key;
        const char* panel;
    } panels[] = {{Qt::Key_3, "velmoro::LogWindow"},
                  {Qt::Key_4, "velmoro::GroupingWindow"},
                  {Qt::Key_1, "velmoro::MainPanelWindow"}};
    for (const auto& p : panels) {
        press(p.key, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(panelVisible(p.panel)) << p.panel;
    }
    // Ctrl+Enter registers what is typed, the box being typed in included.
    keys(u"a100000009"_qs);
    press(Qt::Key_Tab);
    keys(u"4200"_qs);
    press(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(get(u"AuctionID"_qs, u"a100000009"_qs), u"4200,15,1,一発,"_qs);
    EXPECT_TRUE(bar().limit()->textField()->hasFocus()) << "the focus stays where the user typed";

    // Ctrl+Q asks the usual question; No keeps the program.
    answers.queued.push_back(u"No"_qs);
    press(Qt::Key_Q, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked.back().text, u"終了してもよろしいですか？"_qs);
    EXPECT_TRUE(window->isVisible());
}

// Alt and the letter underlined in a toolbar button's caption press it, from whichever box has the focus.
TEST_F(KeyboardTest, TheToolbarButtonsAnswerTheirMnemonics)
{
    open();
    keys(u"a100000009"_qs);
    press(Qt::Key_Tab);
    keys(u"4200"_qs);
    press(Qt::Key_R, Qt::AltModifier); // 登録/更新(R)
    settle();
    EXPECT_EQ(get(u"AuctionID"_qs, u"a100000009"_qs), u"4200,15,1,一発,"_qs);
    EXPECT_TRUE(bar().limit()->textField()->hasFocus()) << "the focus stays where the user typed";

    answers.queued.push_back(u"No"_qs);
    press(Qt::Key_C, Qt::AltModifier); // 掃除(C)
    settle();
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked.back().text, u"終了済みの項目をリストから削除します。よろしいですか？"_qs);

    press(Qt::Key_D, Qt::AltModifier); // 削除(D): the auction in the toolbar
    settle();
    EXPECT_EQ(get(u"AuctionID"_qs, u"a100000009"_qs), u""_qs);

    // What a screen reader says of a button is its caption without the mnemonic.
    auto* registerButton = bar().findChild<Button*>(u"BT登録更新"_qs);
    ASSERT_NE(registerButton, nullptr);
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(registerButton->innerButton());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text(QAccessible::Name), u"登録/更新"_qs);
}

TEST_F(KeyboardTest, ArrowsChooseInThePanelSelectorAndTheBidMethod)
{
    open();

    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Tab); // 価格, 個数, 時間, 方法
    press(Qt::Key_Right);
    settle();
    EXPECT_EQ(bar().method()->value(), u"じわじわ"_qs);
    EXPECT_EQ(mainValue(u"OP入札方法"_qs).toString(), u"じわじわ"_qs);
    press(Qt::Key_Left);
    settle();
    EXPECT_EQ(bar().method()->value(), u"一発"_qs);

    // Back to the panel selector: Shift+Tab past 方法's boxes, the ID and the four buttons of the login line.
    for (int i = 0; i < 9; ++i)
        press(Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    press(Qt::Key_Up); // round from メイン to the last, グルーピング
    settle();
    EXPECT_EQ(bar().panelMenu()->value(), u"グルーピング"_qs);
    EXPECT_TRUE(panelVisible("velmoro::GroupingWindow"));
    EXPECT_TRUE(bar().panelMenu()->isAncestorOf(QApplication::focusWidget())) << "the focus stays in the selector";
    press(Qt::Key_Down); // and round again
    settle();
    EXPECT_EQ(bar().panelMenu()->value(), u"メインパネル"_qs);
    EXPECT_TRUE(panelVisible("velmoro::MainPanelWindow"));
}

// Home, End and typing a row's first letter move the selection, and the toolbar shows the auction
// highlighted; Delete removes that one.
TEST_F(KeyboardTest, ListKeysMoveTheSelectionTheToolbarFollowsAndDeleteRemovesTheHighlightedRow)
{
    open();
    SelectListView* list = auctionList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->listCount(), 3);
    // The user clicks the first row, then uses the keys.
    const QRect first = list->view()->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, first.center());
    settle();
    EXPECT_EQ(toolbarId(), shownKey(0));
    press(Qt::Key_End);
    settle();
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_EQ(toolbarId(), shownKey(2));
    press(Qt::Key_Home);
    settle();
    EXPECT_EQ(toolbarId(), shownKey(0));
    // Type-ahead: the row whose first column starts with the letter.
    int target = -1;
    for (int r = 1; r < 3; ++r) {
        if (list->model()->index(r, 0).data().toString().startsWith(u'e'))
            target = r;
    }
    if (target >= 0) {
        keys(u"e"_qs);
        settle();
        EXPECT_EQ(toolbarId(), shownKey(target));
    }
    press(Qt::Key_End);
    settle();
    const QString doomed = shownKey(2);
    ASSERT_EQ(toolbarId(), doomed);
    press(Qt::Key_Delete);
    settle();
    EXPECT_EQ(get(u"AuctionID"_qs, doomed), u""_qs);
    EXPECT_EQ(list->listCount(), 2);
    EXPECT_EQ(list->searchIndex(list->gdValueFieldIndex(), doomed), -1);
}

} // namespace
