// The main panel with a recording logic: what the main logic's data does to the auction list, what a
// user's selection sends, the columns, and the layout of the child windows when their host resizes.
#include "PanelHarness.h"
#include "SampleLists.h"

#include "common/Clock.h"
#include "controls/ListStoreModel.h"
#include "controls/LogBox.h"
#include "controls/PaneSplitter.h"
#include "windows/AuctionIdBox.h"
#include "windows/AuctionListView.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"
#include "windows/MainPanelWindow.h"
#include "windows/RemainingTimeDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::PanelHarness;
using velmoro::testdata::SampleAuction;

namespace {

const QString Area = u"メインパネル"_qs;

// Rows of ID, title, state and two prices; the first price shows in column 3 and the second in
// column 5, so c300's current price is above its set price.
const std::vector<SampleAuction> ThreeAuctions{
    {u"a100"_qs, u"腕時計 アンティーク"_qs, u"待機中"_qs, 900, 500, {}},
    {u"b200"_qs, u"フィルムカメラ 美品"_qs, u"トップ"_qs, 10000, 8000, {}},
    {u"c300"_qs, u"単焦点レンズ"_qs, u"価格オーバー"_qs, 1500, 1600, {}},
};

class MainPanelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = fw.open<MainPanelWindow>();
        ASSERT_NE(panel, nullptr);
        list = panel->auctionList();
    }

    void load(const std::vector<SampleAuction>& rows)
    {
        // Serialises the rows with auctionListXml and delivers them under the list-XML keyword,
        // replacing whatever the list held.
        fw.windowData(Area, u"オークション入札リストXML"_qs, Value(testdata::auctionListXml(rows)));
    }
    QString cell(int row, int column) const { return list->model()->index(row, column).data().toString(); }
    // Reads the model row by row, so after a header click it returns the model's own sorted order.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            texts << cell(r, c);
        return texts;
    }
    void clickRow(int r)
    {
        // Clicks the centre of the title cell of row r.
        const QRect rect = list->view()->visualRect(list->model()->index(r, 1));
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void clickHeader(int c)
    {
        QHeaderView* header = list->view()->header();
        // sectionViewportPosition follows logical column c to wherever it is shown, which matters
        // because the panel moves sections (see the column order below).
        QTest::mouseClick(
            header->viewport(),
            Qt::LeftButton,
            {},
            QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
    }

    PanelHarness fw;
    MainPanelWindow* panel = nullptr;
    AuctionListView* list = nullptr;
};

TEST_F(MainPanelWindowTest, ShowsTheFifteenColumnsOfTheAuctionListAndTheTimeLeft)
{
    EXPECT_EQ(list->objectName(), u"LVオークション入札リスト"_qs);
    // Seventeen fields; the tenth repeats 終了時間 because the 残り時間 column is drawn from the end time.
    EXPECT_EQ(list->gdColumns(),
              u"オークションID;品名;状態;Disp設定価格;設定個数;Disp現在の価格;最高額入札者;出品者;終了時間;終了時間;"
              "Disp設定時間;数量;Disp入札単位;自動延長;最低落札価格;入札件数;入札確認"_qs);
    const QStringList headings
        = u"オークションID;品名;状態;設定価格;設定個数;現在の価格;最高額入札者;出品者;終了時間;"
          "残り時間;設定時間;数量;入札単位;自動延長;最低落札価格;入札件数;入札確認"_qs.split(u';');
    const QStringList sortFields
        = u"オークションID;品名;状態;設定価格;設定個数;現在の価格;最高額入札者;出品者;終了時間;"
          "終了時間;設定時間;数量;入札単位;自動延長;最低落札価格;入札件数;入札確認"_qs.split(u';');
    EXPECT_EQ(list->gdSortColumns(), sortFields.join(u';')); // each column sorts by its plain field
    // With room for the design's widths (the auction ID's column at least as wide as a ten-character ID).
    fw.host(u"メインパネル"_qs, u"メインパネル"_qs)->resize(1560, 260);
    // Lets the resize reach the list's layout before the widths are read.
    QApplication::processEvents();
    // These sum to 1511 pixels, under the 1560 the host is given, so every design width can fit.
    const QList<int> widths{85, 330, 80, 80, 30, 80, 100, 100, 160, 80, 80, 30, 80, 30, 30, 50, 86};
    ASSERT_EQ(list->model()->columnCount(), 17);
    const QFontMetrics idFont(list->view()->font());
    // Column 0 is only bounded below, since a whole ID's width depends on the font.
    const int idWidth = idFont.horizontalAdvance(AuctionIdBox::widestId(list->view()->font()));
    for (int c = 0; c < 17; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headings.at(c));
        if (c == 0)
            EXPECT_GE(list->view()->header()->sectionSize(c), std::max(widths.at(c), idWidth));
        else
            EXPECT_EQ(list->view()->header()->sectionSize(c), widths.at(c)); // 96 dpi offscreen
        const auto alignment
            = list->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        // ID, title and 入札確認 are left-aligned; every other heading is centred.
        EXPECT_EQ(alignment & Qt::AlignHorizontal_Mask, c < 2 || c == 16 ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    // The watched columns, the check of the bid path beside the state, come before the highest bidders
    // and the seller.
    QStringList shownOrder;
    for (int visual = 0; visual < 17; ++visual)
        shownOrder << headings.at(list->view()->header()->logicalIndex(visual));
    // 入札確認, logically the last column, is shown fourth, and the end and remaining times come
    // before the bidder and seller.
    EXPECT_EQ(shownOrder.mid(0, 11),
              u"オークションID;品名;状態;入札確認;設定価格;設定個数;現在の価格;終了時間;残り時間;最高額入札者;出品者"_qs
                  .split(u';'));
    // The ID is the value field, so value() answers with the selected row's auction ID.
    EXPECT_EQ(list->gdValueFieldIndex(), u"オークションID"_qs);
    EXPECT_TRUE(list->gdSortByColumn());
}

TEST_F(MainPanelWindowTest, LoadsTheListAndKeepsTheSelectionWhileItsRowRemains)
{
    load(ThreeAuctions);
    EXPECT_EQ(column(0), (QStringList{u"a100"_qs, u"b200"_qs, u"c300"_qs}));
    EXPECT_EQ(column(3), (QStringList{u"900"_qs, u"10,000"_qs, u"1,500"_qs}));
    EXPECT_EQ(cell(1, 1), u"フィルムカメラ 美品"_qs);
    EXPECT_EQ(cell(2, 10), u"15秒前"_qs);

    // The logic selects a row by sending its ID under the list keyword.
    fw.windowData(Area, u"オークション入札リスト"_qs, Value(u"b200"_qs));
    EXPECT_EQ(list->value(), u"b200"_qs);
    // Reloading in reverse order keeps b200 selected; it moves to row 1.
    load({ThreeAuctions[2], ThreeAuctions[1], ThreeAuctions[0]});
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_EQ(list->value(), u"b200"_qs);
    load({ThreeAuctions[0], ThreeAuctions[2]});
    // Once b200 leaves the list, no row is selected.
    EXPECT_EQ(list->listIndex(), -1);
    fw.windowData(Area, u"オークション入札リスト"_qs, Value(u"c300"_qs));
    EXPECT_EQ(list->listIndex(), 1);
    // An empty ID clears the selection.
    fw.windowData(Area, u"オークション入札リスト"_qs, Value(QString()));
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_TRUE(fw.take().isEmpty()) << "the logic's own data is not sent back";
}

TEST_F(MainPanelWindowTest, AStateChangesInItsCellWithoutReloadingTheList)
{
    load(ThreeAuctions);
    fw.windowData(Area, u"オークション入札リスト"_qs, Value(u"c300"_qs));
    // Spies prove the state change touches one cell instead of resetting the model.
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(list->model(), &QAbstractItemModel::dataChanged);
    // The fourth argument names the row by its auction ID; only b200's state cell changes.
    fw.windowData(Area, u"入札リストXML状態"_qs, Value(u"入札中"_qs), u"b200"_qs);
    EXPECT_EQ(column(2), (QStringList{u"待機中"_qs, u"入札中"_qs, u"価格オーバー"_qs}));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    const auto topLeft = changes.first().at(0).value<QModelIndex>();
    const auto bottomRight = changes.first().at(1).value<QModelIndex>();
    // One dataChanged signal covering exactly row 1, column 2.
    EXPECT_EQ(std::pair(topLeft.row(), topLeft.column()), std::pair(1, 2));
    EXPECT_EQ(std::pair(bottomRight.row(), bottomRight.column()), std::pair(1, 2));
    // The selection on c300 survives the cell update.
    EXPECT_EQ(list->value(), u"c300"_qs);
    EXPECT_EQ(cell(1, 1), u"フィルムカメラ 美品"_qs);

    // An auction the list does not hold changes nothing.
    fw.windowData(Area, u"入札リストXML状態"_qs, Value(u"終了"_qs), u"z999"_qs);
    EXPECT_EQ(column(2), (QStringList{u"待機中"_qs, u"入札中"_qs, u"価格オーバー"_qs}));
}

TEST_F(MainPanelWindowTest, AUserSelectionSendsTheAuctionIdOnceEach)
{
    load(ThreeAuctions);
    clickRow(1);
    clickRow(1); // the same row again: nothing new
    // Down from row 1 selects c300 by keyboard, which sends as a click does.
    QTest::keyClick(list->view(), Qt::Key_Down);
    clickRow(0);
    // Each record reads logic, area, ReceiveData and keyword|=ID; the repeated click on b200 adds
    // none.
    EXPECT_EQ(fw.take(),
              (QStringList{u"logic メインパネル ReceiveData オークション入札リスト|=b200"_qs,
                           u"logic メインパネル ReceiveData オークション入札リスト|=c300"_qs,
                           u"logic メインパネル ReceiveData オークション入札リスト|=a100"_qs}));
    // The area's stored value follows the last selection.
    EXPECT_EQ(fw.areaValue(Area, u"オークション入札リスト"_qs), Value(u"a100"_qs));
}

TEST_F(MainPanelWindowTest, AHeaderClickSortsPriceColumnsByTheirNumbers)
{
    load(ThreeAuctions);
    fw.windowData(Area, u"オークション入札リスト"_qs, Value(u"a100"_qs));
    clickHeader(3); // 設定価格, first click descending
    // A text sort would give 900, 10,000, 1,500 when descending; numeric order puts 10,000 first.
    EXPECT_EQ(column(3), (QStringList{u"10,000"_qs, u"1,500"_qs, u"900"_qs}));
    clickHeader(3);
    EXPECT_EQ(column(3), (QStringList{u"900"_qs, u"1,500"_qs, u"10,000"_qs}));
    // A newly clicked column starts descending again: 8,000, 1,600, 500.
    clickHeader(5); // 現在の価格
    EXPECT_EQ(column(5), (QStringList{u"8,000"_qs, u"1,600"_qs, u"500"_qs}));
    // The selection stays on a100 through every reorder.
    EXPECT_EQ(list->value(), u"a100"_qs);
}

TEST_F(MainPanelWindowTest, KeywordsOfOtherWindowsAreIgnored)
{
    load(ThreeAuctions);
    for (const QString& keyword : {u"グルーピングリストXML"_qs, u"ログ"_qs, u"グルーピング個数リストXML"_qs})
        fw.windowData(Area, keyword, Value(testdata::auctionListXml({ThreeAuctions[0]})));
    EXPECT_EQ(list->listCount(), 3);
}

// Every child window keeps its one filling control 5 pixels inside its edges, whatever size the main
// window gives it.
struct FillCase
{
    // Area keyword used both to open the window and to find its host.
    QString area;
    // Picks the control that should fill the window out of the opened window.
    QWidget* (*control)(QWidget* window);
};

class ChildWindowLayout : public ::testing::TestWithParam<FillCase>
{
};

TEST_P(ChildWindowLayout, TheFillingControlKeepsFivePixelsFromTheEdges)
{
    PanelHarness fw;
    QWidget* window = fw.openArea(GetParam().area);
    ASSERT_NE(window, nullptr);
    QWidget* control = GetParam().control(window);
    QWidget* host = fw.host(GetParam().area, GetParam().area);
    ASSERT_NE(host, window) << "a child window lives in the frame's sub-window";
    // Growing and then shrinking below the first size both keep the margins.
    for (const QSize& size : {QSize(640, 420), QSize(900, 560), QSize(500, 380)}) {
        host->resize(size);
        QApplication::processEvents();
        SCOPED_TRACE(size.width());
        // A window 630 wide, for instance, puts the control at x 5 with width 620.
        EXPECT_EQ(control->geometry(), QRect(5, 5, window->width() - 10, window->height() - 10));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Panels,
    ChildWindowLayout,
    ::testing::Values(FillCase{u"メインパネル"_qs,
                               [](QWidget* w) -> QWidget* { return qobject_cast<MainPanelWindow*>(w)->auctionList(); }},
                      FillCase{u"ログ"_qs, [](QWidget* w) -> QWidget* { return qobject_cast<LogWindow*>(w)->log(); }},
                      FillCase{u"グルーピング"_qs,
                               [](QWidget* w) -> QWidget* { return qobject_cast<GroupingWindow*>(w)->splitter(); }}));

// The time-left column counts down from the row's end time on the program's clock.
TEST_F(MainPanelWindowTest, TheTimeLeftColumnCountsDownToTheEnd)
{
    const QDateTime now(QDate(2026, 12, 24), QTime(20, 0, 0));
    // Under a day shows hh:mm:ss (2 min 5 s gives 00:02:05), over a day prefixes the days (27 h 3
    // min 4 s gives 1日 03:03:04), an end equal to now shows 終了, and empty or unparsable text shows
    // nothing.
    const struct
    {
        QString end;
        QString shown;
    } cases[] = {
        {u"2026/12/24 20:02:05"_qs, u"00:02:05"_qs},
        {u"2026/12/25 23:03:04"_qs, u"1日 03:03:04"_qs},
        {u"2026/12/24 20:00:00"_qs, u"終了"_qs},
        {u""_qs, u""_qs},
        {u"12月24日 20時"_qs, u""_qs}, // not a time the list holds
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemainingTimeDelegate::remainingText(c.end, now), c.shown) << c.end.toStdString();

    ManualClock clock(now);
    // The delegate reads the current time from this manual clock, so the test controls how much
    // time passes.
    Clock::install(&clock);
    auto* delegate
        = qobject_cast<QStyledItemDelegate*>(list->view()->itemDelegateForColumn(AuctionListView::RemainingColumn));
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(list->model()->headerData(AuctionListView::RemainingColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
              u"残り時間"_qs);
    EXPECT_EQ(delegate->displayText(u"2026/12/24 20:00:30"_qs, QLocale()), u"00:00:30"_qs);
    clock.advance(10);
    // Ten seconds later, 30 seconds left becomes 20.
    EXPECT_EQ(delegate->displayText(u"2026/12/24 20:00:30"_qs, QLocale()), u"00:00:20"_qs);
    // The clock is a local, so it is taken out of Clock before the test returns.
    Clock::install(nullptr);
}

} // namespace
