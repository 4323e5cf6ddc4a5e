// The main window with its real panels driven from the keyboard alone: shortcuts, the arrows in the
// option groups and the list's navigation keys. Keys go to whatever has the focus; the focus moves
// only by the user's keys and clicks.
#include "MainWindowFixture.h"

#include "controls/ListStoreModel.h"
#include "controls/NumericInputBox.h"
#include "controls/SelectListView.h"
#include "controls/StringInputBox.h"
#include "framework/InputHold.h"
#include "windows/MainPanelWindow.h"
#include "windows/PanelWindows.h"

#include <QTreeView>

using namespace velmoro;
using velmoro::test::MainWindowTest;

namespace {

class KeyboardTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        realWindows << u"メインパネル"_qs << u"ログ"_qs << u"グルーピング"_qs;
        set(u"AuctionID"_qs, u"s100000001"_qs, u"1500,15,1,一発,"_qs);
        set(u"AuctionID"_qs, u"e100000002"_qs, u"3000,20,1,じわじわ,"_qs);
        set(u"AuctionID"_qs, u"t100000006"_qs, u"2000,10,1,一発,"_qs);
    }
    void registerRealWindows(IFAllocator& windows) override
    {
        MainWindowTest::registerRealWindows(windows);
        PanelWindows::Register(windows);
    }
    SelectListView* auctionList() const
    {
        auto* panel = window->findChild<MainPanelWindow*>();
        return panel ? panel->findChild<SelectListView*>(u"LVオークション入札リスト"_qs) : nullptr;
    }
    bool panelVisible(const char* objectName) const
    {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->metaObject()->className() == QByteArray(objectName))
                return w->isVisible();
        }
        return false;
    }
    QString toolbarId() const { return bar().auctionId()->value(); }
    QString shownKey(int row) const
    {
        SelectListView* list = auctionList();
        return list->List(list->gdValueFieldIndex(), row).toString();
    }
    void settle() const
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return !InputHold::of(*qApp).holding(); }, 5000));
        QApplication::processEvents();
    }
};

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
    ASSERT_EQ(list->ListCount(), 3);
    // The user clicks the first row, then uses the keys.
    const QRect first = list->view()->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, first.center());
    settle();
    EXPECT_EQ(toolbarId(), shownKey(0));
    press(Qt::Key_End);
    settle();
    EXPECT_EQ(list->ListIndex(), 2);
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
    EXPECT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->SearchIndex(list->gdValueFieldIndex(), doomed), -1);
}

} // namespace
