// The grouping window with a recording logic: which list each keyword reaches, what the user's
// selections, buttons and purchase count send, and the layout of the panes and the registration panel.
#include "PanelHarness.h"
#include "SampleLists.h"

#include "controls/Button.h"
#include "controls/Container.h"
#include "controls/ListStoreModel.h"
#include "controls/NumericInputBox.h"
#include "controls/PaneSplitter.h"
#include "controls/SelectListView.h"
#include "framework/Twips.h"
#include "windows/AuctionListView.h"
#include "windows/GroupingWindow.h"
#include "windows/PanelLayout.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::PanelHarness;
using velmoro::testdata::GroupCount;
using velmoro::testdata::SampleAuction;

namespace {

// The logic area shared by every keyword and recorded line in these tests.
const QString Area = u"グルーピング"_qs;

// b200 has no group, so it is absent from Grouped; that lets tests check what the lower list does
// when an ungrouped auction is selected.
const std::vector<SampleAuction> Auctions{
    {u"a100"_qs, u"腕時計"_qs, u"待機中"_qs, 900, 500, u"A"_qs},
    {u"b200"_qs, u"カメラ"_qs, u"トップ"_qs, 10000, 8000, {}},
    {u"c300"_qs, u"レンズ"_qs, u"待機中"_qs, 1500, 1600, u"C"_qs},
};
const std::vector<SampleAuction> Grouped{Auctions[0], Auctions[2]};
// Five groups A to E; only C has a nonzero third value, read back at row 2, column 2 of the count
// list.
const std::vector<GroupCount> Counts{
    {u"A"_qs, 1, 0}, {u"B"_qs, 2, 0}, {u"C"_qs, 3, 1}, {u"D"_qs, 0, 0}, {u"E"_qs, 0, 0}};

class GroupingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = fw.open<GroupingWindow>();
        ASSERT_NE(window, nullptr);
    }
    // Feeds all three lists, then take() discards anything the loading sent, so a test's later
    // take() holds only what its own actions sent.
    void loadAll()
    {
        fw.windowData(Area, u"オークション入札リストXML"_qs, Value(testdata::auctionListXml(Auctions)));
        fw.windowData(Area, u"グルーピングリストXML"_qs, Value(testdata::auctionListXml(Grouped)));
        fw.windowData(Area, u"グルーピング個数リストXML"_qs, Value(testdata::groupCountXml(Counts)));
        fw.take();
    }
    static QString cell(SelectListView* list, int row, int column)
    {
        return list->model()->index(row, column).data().toString();
    }
    static QStringList column(SelectListView* list, int c)
    {
        QStringList texts;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            texts << cell(list, r, c);
        return texts;
    }
    // Item views take mouse events on their viewport, and visualRect is in viewport coordinates,
    // so the click lands on the centre of the row's first cell.
    static void clickRow(SelectListView* list, int r)
    {
        const QRect rect = list->view()->visualRect(list->model()->index(r, 0));
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Looks up the child by object name; it returns null when there is none, which the tests check
    // before using the result.
    Button* button(const QString& name) const { return window->findChild<Button*>(name); }

    PanelHarness fw;
    GroupingWindow* window = nullptr;
};

// Each XML keyword fills only its own list, and the selection keywords set values without anything
// being sent back to the logic.
TEST_F(GroupingWindowTest, EachListTakesItsOwnKeyword)
{
    fw.windowData(Area, u"オークション入札リストXML"_qs, Value(testdata::auctionListXml(Auctions)));
    EXPECT_EQ(window->auctionList()->listCount(), 3);
    EXPECT_EQ(window->groupingList()->listCount(), 0);
    EXPECT_EQ(window->countList()->listCount(), 0);

    fw.windowData(Area, u"グルーピングリストXML"_qs, Value(testdata::auctionListXml(Grouped)));
    EXPECT_EQ(column(window->groupingList(), 0), (QStringList{u"a100"_qs, u"c300"_qs}));
    EXPECT_EQ(column(window->groupingList(), 1), (QStringList{u"A"_qs, u"C"_qs}));
    EXPECT_EQ(window->auctionList()->listCount(), 3);

    fw.windowData(Area, u"グルーピング個数リストXML"_qs, Value(testdata::groupCountXml(Counts)));
    EXPECT_EQ(column(window->countList(), 0), (QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs}));
    EXPECT_EQ(column(window->countList(), 1), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"0"_qs, u"0"_qs}));
    EXPECT_EQ(cell(window->countList(), 2, 2), u"1"_qs);

    fw.windowData(Area, u"グルーピング個数リスト"_qs, Value(u"C"_qs));
    EXPECT_EQ(window->countList()->value(), u"C"_qs);
    fw.windowData(Area, u"グルーピング購入個数"_qs, Value::integer(7));
    EXPECT_EQ(window->purchaseCount()->gdText(), u"7"_qs);

    // The selected auction shows in both auction lists; one the grouped list lacks leaves it unselected.
    fw.windowData(Area, u"オークション入札リスト"_qs, Value(u"c300"_qs));
    EXPECT_EQ(window->auctionList()->value(), u"c300"_qs);
    EXPECT_EQ(window->groupingList()->value(), u"c300"_qs);
    fw.windowData(Area, u"オークション入札リスト"_qs, Value(u"b200"_qs));
    EXPECT_EQ(window->auctionList()->value(), u"b200"_qs);
    // b200 is not in the grouped list, so selecting it there leaves the lower list with no
    // selected row.
    EXPECT_EQ(window->groupingList()->listIndex(), -1);
    EXPECT_TRUE(fw.take().isEmpty());
}

TEST_F(GroupingWindowTest, AStateChangeReachesTheAuctionListOnly)
{
    loadAll();
    // The fourth argument names the row to change; only the state column (2) of c300 in the upper
    // list is updated.
    fw.windowData(Area, u"入札リストXML状態"_qs, Value(u"入札中"_qs), u"c300"_qs);
    EXPECT_EQ(column(window->auctionList(), 2), (QStringList{u"待機中"_qs, u"トップ"_qs, u"入札中"_qs}));
    // The grouped copy waits for the next whole list.
    EXPECT_EQ(window->groupingList()->list(u"状態"_qs, 1).toString(), u"待機中"_qs);
}

// A click in either list selects the same auction in the other, but every send uses the upper
// list's keyword; a lower-list click is reported as an upper-list selection.
TEST_F(GroupingWindowTest, SelectingInTheLowerListSelectsTheAuctionInTheUpperListToo)
{
    loadAll();
    clickRow(window->groupingList(), 1);
    EXPECT_EQ(window->auctionList()->value(), u"c300"_qs);
    clickRow(window->auctionList(), 0);
    EXPECT_EQ(window->groupingList()->value(), u"a100"_qs);
    clickRow(window->auctionList(), 1); // not grouped: the lower list lets go
    EXPECT_EQ(window->groupingList()->listIndex(), -1);
    EXPECT_EQ(fw.take(),
              (QStringList{u"logic グルーピング ReceiveData オークション入札リスト|=c300"_qs,
                           u"logic グルーピング ReceiveData オークション入札リスト|=a100"_qs,
                           u"logic グルーピング ReceiveData オークション入札リスト|=b200"_qs}));
}

TEST_F(GroupingWindowTest, TheCountListAndThePurchaseCountSendTheirValues)
{
    loadAll();
    // Row 2 of the count list is group C.
    clickRow(window->countList(), 2);
    QLineEdit* field = window->purchaseCount()->textField();
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(field, u"12"_qs);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(fw.take(),
              (QStringList{u"logic グルーピング ReceiveData グルーピング個数リスト|=C"_qs,
                           u"logic グルーピング ReceiveData グルーピング購入個数|=12"_qs}));
    // The recorded line shows only "12"; sentValue checks that the value sent is an integer.
    EXPECT_EQ(fw.sentValue(Area, u"グルーピング購入個数"_qs), Value::integer(12)) << "a 16-bit integer";
}

TEST_F(GroupingWindowTest, EachButtonSendsItsName)
{
    const QList<std::pair<QString, QString>> buttons{
        {u"BTグループA"_qs, u"Ａ"_qs},
        {u"BTグループB"_qs, u"Ｂ"_qs},
        {u"BTグループC"_qs, u"Ｃ"_qs},
        {u"BTグループD"_qs, u"Ｄ"_qs},
        {u"BTグループE"_qs, u"Ｅ"_qs},
        {u"BTグループ解除"_qs, u"解除"_qs},
        {u"BT購入個数更新"_qs, u"更新"_qs},
        {u"BT落札個数クリア"_qs, u"落札個数リセット"_qs},
    };
    // The object name, not the caption, is what each click sends as the message.
    for (const auto& [name, caption] : buttons) {
        SCOPED_TRACE(name.toStdString());
        Button* b = button(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->caption(), caption);
        QTest::mouseClick(b->innerButton(), Qt::LeftButton);
        EXPECT_EQ(fw.take(), QStringList{u"logic グルーピング ReceiveMessage "_qs + name});
    }
}

TEST_F(GroupingWindowTest, TheRegistrationPanelKeepsTheDesignPlaces)
{
    struct Place
    {
        const char16_t* name;
        QRect twips;
    };
    const Place places[] = {
        {u"BTグループA", {15, 465, 405, 360}},
        {u"BTグループE", {2055, 465, 405, 360}},
        {u"BTグループ解除", {1545, 900, 930, 360}},
        {u"DesignBox1", {0, 1425, 2490, 420}},
        {u"BT購入個数更新", {1635, 1950, 825, 360}},
        {u"BT落札個数クリア", {0, 2415, 2460, 360}},
    };
    for (const Place& p : places) {
        const QWidget* w = window->registrationPanel()->findChild<QWidget*>(QString::fromUtf16(p.name));
        ASSERT_NE(w, nullptr);
        // Design places are in twips; fromTwips gives the pixel rectangle the widget is expected
        // to have exactly.
        const QRect expected = PanelLayout::fromTwips(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height());
        EXPECT_EQ(w->geometry(), expected) << QString::fromUtf16(p.name).toStdString();
    }
    NumericInputBox* count = window->purchaseCount();
    EXPECT_EQ(count->pos(), QPoint(Twips::toPixels(615), Twips::toPixels(1950)));
    EXPECT_EQ(count->gdText(), u"1"_qs);
    // 1234 does not fit two digits, and the box shows 99, the largest two-digit number, rather
    // than cutting the digits.
    count->setValue(Value(qint32(1234)));
    EXPECT_EQ(count->gdText(), u"99"_qs) << "two digits at most";
}

// The panes and their lists follow the window: the lower pane keeps its height, the registration panel
// and the count list keep their widths at the right edge, and the two wide lists take the rest.
class GroupingLayout : public ::testing::TestWithParam<QSize>
{
};

// Builds its own harness, since this suite does not derive from the fixture; each size is set on
// the host frame.
TEST_P(GroupingLayout, PanesAndListsFollowTheWindow)
{
    PanelHarness fw;
    auto* window = fw.open<GroupingWindow>();
    ASSERT_NE(window, nullptr);
    fw.host(Area, Area)->resize(GetParam());
    // Lets the resize and the layout it triggers finish before geometries are read.
    QApplication::processEvents();

    const QRect splitter = window->splitter()->geometry();
    // The splitter keeps a 5-pixel margin on each side: with a window W by H, it is (5, 5, W-10,
    // H-10).
    ASSERT_EQ(splitter, QRect(5, 5, window->width() - 10, window->height() - 10));
    const QRect upper = window->groupingPane()->geometry();
    const QRect lower = window->groupListPane()->geometry();
    // The upper pane gets all of the splitter's height but 200 pixels, and the lower pane starts
    // one splitter bar below it.
    EXPECT_EQ(upper, QRect(splitter.left(), splitter.top(), splitter.width(), splitter.height() - 200));
    EXPECT_EQ(lower.top(), upper.bottom() + 1 + PaneSplitter::barPixels());
    EXPECT_EQ(lower.bottom(), splitter.bottom());
    EXPECT_EQ(lower.width(), splitter.width());

    const QRect panel = window->registrationPanel()->geometry();
    // The panel's top-right corner sits in the pane's last column, so it stays flush with the
    // right edge at any width.
    EXPECT_EQ(panel.topRight(), QPoint(upper.width() - 1, 0));
    EXPECT_EQ(panel.size(), QSize(Twips::toPixels(2520), Twips::toPixels(2940)));
    // The auction list fills what the panel leaves, with a 5-pixel gap between them.
    EXPECT_EQ(window->auctionList()->geometry(), QRect(0, 0, upper.width() - panel.width() - 5, upper.height()));

    const QRect counts = window->countList()->geometry();
    // The count list keeps a fixed 2505-twip width at the right; the grouping list takes the rest,
    // less a 5-pixel gap.
    EXPECT_EQ(counts, QRect(lower.width() - Twips::toPixels(2505), 0, Twips::toPixels(2505), lower.height()));
    EXPECT_EQ(window->groupingList()->geometry(), QRect(0, 0, lower.width() - counts.width() - 5, lower.height()));
}

// The sizes include one both narrower and taller than the first, so a fixed layout would fail at
// least one of them.
INSTANTIATE_TEST_SUITE_P(Sizes, GroupingLayout, ::testing::Values(QSize(725, 484), QSize(980, 640), QSize(640, 520)));

} // namespace
