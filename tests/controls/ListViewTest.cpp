// The selectable list view driven as a user drives it: header clicks, row clicks, arrow keys, tick boxes.
#include "SampleAuctionList.h"
#include "controls/ControlColor.h"
#include "controls/ListStoreModel.h"
#include "controls/SelectListView.h"
#include "framework/InputHold.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmoro;
using testdata::AuctionRow;

namespace {

// Prices 900, 10000 and 1500 sort differently as text and as numbers. The last value, 1 only for
// b200, is what the tick-box test expects to start ticked.
const std::vector<AuctionRow> ThreeAuctions{
    {u"a100"_qs, u"時計"_qs, u"待機中"_qs, 900, 0},
    {u"b200"_qs, u"カメラ"_qs, u"トップ"_qs, 10000, 1},
    {u"c300"_qs, u"レンズ"_qs, u"価格オーバー"_qs, 1500, 0},
};

// A shown window with the list view configured as the main panel's auction list (first columns only),
// between two line edits so focus moves can be seen.
class ListViewTest : public ::testing::Test
{
protected:
    // Columns, headings, widths and alignments are ';'-separated lists matched by position. The
    // shown field Disp設定価格 is headed 設定価格. The value field makes value() return the row's auction
    // ID, and "none" when nothing is selected. The data is loaded only after the window is
    // exposed.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        list = new SelectListView(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
        list->setGdColumns(u"オークションID;品名;状態;Disp設定価格"_qs);
        list->setGdColumnsHead(u"オークションID;品名;状態;設定価格"_qs);
        list->setGdColumnsWidth(u"85;200;80;80"_qs);
        list->setGdColumnsAlignment(u"L;L;C;R"_qs);
        list->setGdSortColumns(u"オークションID;品名;状態;設定価格"_qs);
        list->setGdSortByColumn(true);
        list->setGdValueFieldIndex(u"オークションID"_qs);
        list->setGdNoSelectValue(u"none"_qs);
        window.resize(600, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        list->setValueXML(testdata::auctionListXml(ThreeAuctions));
    }

    // Reads the shown text row by row, so formatting such as "10,000" is part of what is compared.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            texts << list->model()->index(r, c).data().toString();
        return texts;
    }

    // Clicks 10 pixels into heading c, at half the header's height, in viewport coordinates.
    void clickHeader(int c)
    {
        QHeaderView* header = list->view()->header();
        QTest::mouseClick(header->viewport(),
                          Qt::LeftButton,
                          {},
                          QPoint(header->sectionViewportPosition(c) + 10, header->height() / 2));
    }

    // Clicks the middle of column 1, away from the tick box at the start of column 0.
    void clickRow(int r)
    {
        const QRect cell = list->view()->visualRect(list->model()->index(r, 1));
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QWidget window;
    QLineEdit* before = nullptr;
    SelectListView* list = nullptr;
    QLineEdit* after = nullptr;
};

// The price column shows grouped numbers. The heading is the heading text, not the field name, and
// the width comes from the widths list.
TEST_F(ListViewTest, ShowsTheListedFieldsUnderTheirHeadings)
{
    EXPECT_EQ(list->listCount(), 3);
    EXPECT_EQ(column(0), (QStringList{u"a100"_qs, u"b200"_qs, u"c300"_qs}));
    EXPECT_EQ(column(3), (QStringList{u"900"_qs, u"10,000"_qs, u"1,500"_qs}));
    EXPECT_EQ(list->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), u"設定価格"_qs);
    EXPECT_EQ(list->view()->header()->sectionSize(1), 200);
}

// After the reload in order c, a, b, the key b200 is found at row 2 and stays selected. A reload
// without it leaves index -1, the "none" value and no selected rows.
TEST_F(ListViewTest, ReloadKeepsTheSelectedKeyAtItsNewPlaceAndDropsAMissingOne)
{
    list->setValue(u"b200"_qs);
    ASSERT_EQ(list->listIndex(), 1);

    list->setValueXML(testdata::auctionListXml({ThreeAuctions[2], ThreeAuctions[0], ThreeAuctions[1]}));
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_EQ(list->value(), u"b200"_qs);

    list->setValueXML(testdata::auctionListXml({ThreeAuctions[0]}));
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(list->value(), u"none"_qs);
    EXPECT_TRUE(list->view()->selectionModel()->selectedRows().isEmpty());
}

// An unknown key drops the earlier selection without emitting clicked.
TEST_F(ListViewTest, SelectingAnUnknownKeyClearsTheSelectionSilently)
{
    QSignalSpy clicks(list, &SelectListView::clicked);
    list->setValue(u"a100"_qs);
    list->setValue(u"zzz"_qs);
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(list->value(), u"none"_qs);
    EXPECT_EQ(clicks.count(), 0);
}

// Loading three rows after five must leave no stale rows in either the list or the view's model.
TEST_F(ListViewTest, AShorterListLeavesExactlyItsRows)
{
    std::vector<AuctionRow> five = ThreeAuctions;
    five.push_back({u"d400"_qs, u"本"_qs, QString(), 100, 0});
    five.push_back({u"e500"_qs, u"鞄"_qs, QString(), 200, 0});
    list->setValueXML(testdata::auctionListXml(five));
    ASSERT_EQ(list->listCount(), 5);
    list->setValueXML(testdata::auctionListXml(ThreeAuctions));
    EXPECT_EQ(list->listCount(), 3);
    EXPECT_EQ(list->view()->model()->rowCount(), 3);
}

TEST_F(ListViewTest, AFieldNumberBeyondTheFieldsShowsTheLastField)
{
    // Five fields; entry 20 shows field 4.
    auto store = std::make_unique<RowsetDocument>();
    for (const char16_t* name : {u"k", u"f1", u"f2", u"f3", u"last"})
        store->addField(QString::fromUtf16(name), RowsetDocument::String);
    store->addItem(Value(u"key"_qs));
    store->setList(Value(u"last"_qs), 0, Value(u"L"_qs));
    // The columns here are field numbers; 20 is past the fifth field, index 4.
    list->setGdColumns(u"0;20"_qs);
    list->setGdColumnsHead(u"a;b"_qs);
    list->setValueXML(store->valueXML());
    EXPECT_EQ(column(1), QStringList{u"L"_qs});
}

// A first click on a heading sorts it descending and a second click ascending. Moving to another
// column starts over descending, and gdSort reports the field and direction.
TEST_F(ListViewTest, HeaderClicksSortDescendingThenAscendingPerColumn)
{
    clickHeader(0);
    EXPECT_EQ(column(0), (QStringList{u"c300"_qs, u"b200"_qs, u"a100"_qs}));
    clickHeader(0);
    EXPECT_EQ(column(0), (QStringList{u"a100"_qs, u"b200"_qs, u"c300"_qs}));
    clickHeader(2);
    // Another column starts again with descending (text by code unit).
    EXPECT_EQ(column(2), (QStringList{u"待機中"_qs, u"価格オーバー"_qs, u"トップ"_qs}));
    EXPECT_EQ(list->gdSort(), u"状態 DESC"_qs);
}

TEST_F(ListViewTest, APriceColumnSortsByTheRawNumberNotTheShownText)
{
    // As text "900" > "10,000" > "1,500"; as numbers 10000 > 1500 > 900.
    clickHeader(3);
    EXPECT_EQ(column(3), (QStringList{u"10,000"_qs, u"1,500"_qs, u"900"_qs}));
    clickHeader(3);
    EXPECT_EQ(column(3), (QStringList{u"900"_qs, u"1,500"_qs, u"10,000"_qs}));
}

// columnClicked carries column 0. After the descending sort a100 is at row 2, and it is still the
// selected row.
TEST_F(ListViewTest, SortingKeepsTheSelectedRowAndReportsTheColumn)
{
    QSignalSpy columns(list, &SelectListView::columnClicked);
    list->setValue(u"a100"_qs);
    clickHeader(0);
    ASSERT_EQ(columns.count(), 1);
    EXPECT_EQ(columns.at(0).at(0).toInt(), 0);
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_EQ(list->value(), u"a100"_qs);
}

// With sorting off, a heading click is still reported but the row order is left as it was.
TEST_F(ListViewTest, WithoutHeaderSortingAClickOnlyReports)
{
    list->setGdSortByColumn(false);
    QSignalSpy columns(list, &SelectListView::columnClicked);
    clickHeader(0);
    EXPECT_EQ(columns.count(), 1);
    EXPECT_EQ(column(0), (QStringList{u"a100"_qs, u"b200"_qs, u"c300"_qs}));
}

// A mouse click reports only a change of selection. Each arrow key is reported, even Down on the
// last row, where the selection does not change.
TEST_F(ListViewTest, ClickingARowSelectsItOnceAndArrowKeysReportEveryTime)
{
    QSignalSpy clicks(list, &SelectListView::clicked);
    clickRow(1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list->value(), u"b200"_qs);
    clickRow(1);
    EXPECT_EQ(clicks.count(), 1) << "the already selected row raises nothing";

    QTest::keyClick(list->view(), Qt::Key_Down);
    EXPECT_EQ(list->value(), u"c300"_qs);
    EXPECT_EQ(clicks.count(), 2);
    QTest::keyClick(list->view(), Qt::Key_Down);
    EXPECT_EQ(list->value(), u"c300"_qs);
    EXPECT_EQ(clicks.count(), 3) << "Down on the last row reports again";
}

// Keys and clicks held while the window is locked act on the rows they named when they were given,
// though the list is reloaded in another order (and without a row) before they are handed over.
TEST_F(ListViewTest, InputHeldWhileTheListIsReloadedActsOnTheRowsItNamed)
{
    // Six rows that begin with three different letters, so type-ahead on 'm' has a single first
    // match.
    std::vector<AuctionRow> rows;
    for (const QString& id : {u"k101"_qs, u"k102"_qs, u"m201"_qs, u"m202"_qs, u"p301"_qs, u"p302"_qs})
        rows.push_back({id, u"品 "_qs + id, u"待機中"_qs, 1000, 0});
    const QString start = u"k102"_qs;
    // QTest sends a key aimed at no widget to the current focus widget, here the list after the
    // row click.
    const auto key = [](Qt::Key k) { QTest::keyClick(static_cast<QWidget*>(nullptr), k); };
    // Each case holds the input to give while locked, the key it must select once the input is
    // handed over, and a key to leave out of the reload.
    const struct
    {
        const char* name;
        std::function<void()> give;
        QString chosen;
        QString removedMeanwhile;
    } cases[] = {
        {"Down", [&] { key(Qt::Key_Down); }, u"m201"_qs, {}},
        {"Down twice",
         [&] {
             key(Qt::Key_Down);
             key(Qt::Key_Down);
         },
         u"m202"_qs,
         {}},
        {"Up", [&] { key(Qt::Key_Up); }, u"k101"_qs, {}},
        {"Home", [&] { key(Qt::Key_Home); }, u"k101"_qs, {}},
        {"End", [&] { key(Qt::Key_End); }, u"p302"_qs, {}},
        {"PageUp", [&] { key(Qt::Key_PageUp); }, u"k101"_qs, {}},
        {"PageDown", [&] { key(Qt::Key_PageDown); }, u"p302"_qs, {}},
        {"type-ahead", [] { QTest::keyClick(static_cast<QWidget*>(nullptr), 'm'); }, u"m201"_qs, {}},
        {"click", [&] { clickRow(4); }, u"p301"_qs, {}},
        {"Down onto a row removed meanwhile", [&] { key(Qt::Key_Down); }, start, u"m201"_qs},
    };
    // The window must be active for the focus-bound keys to reach the list.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    InputHold& hold = InputHold::of(*qApp);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the original order with k102, row 1, selected.
        list->setValueXML(testdata::auctionListXml(rows));
        clickRow(1);
        ASSERT_EQ(list->value(), start);
        // Locking first means the input given next is held instead of acting at once.
        hold.lock(&window);
        c.give();
        // The reload reverses the order, so a held Down acts on the row after k102 in the old
        // order (m201) and not on the one now at row 2. When that row is removed, the selection
        // stays on k102.
        std::vector<AuctionRow> reloaded(rows.rbegin(), rows.rend());
        std::erase_if(reloaded, [&](const AuctionRow& r) { return r.id == c.removedMeanwhile; });
        list->setValueXML(testdata::auctionListXml(reloaded));
        // The spy is made after the reload, so it counts only what the handed-over input causes.
        QSignalSpy clicks(list, &SelectListView::clicked);
        hold.unlock(&window);
        // The hand-over can finish after unlock returns, so the test waits up to 5000 ms for the
        // hold to empty.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !hold.holding(); }, 5000));
        EXPECT_EQ(list->value(), c.chosen);
        if (c.chosen != start) {
            EXPECT_FALSE(clicks.isEmpty()) << "the choice is reported";
        }
    }
}

// Writing a cell through setList drops the selection, unlike updateCell below.
TEST_F(ListViewTest, WritingACellOfTheListDropsTheSelection)
{
    list->setValue(u"a100"_qs);
    list->setList(u"状態"_qs, 0, Value(u"終了"_qs));
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(list->value(), u"none"_qs);
    EXPECT_EQ(column(2).at(0), u"終了"_qs);
}

// updateCell writes one cell in place. It causes no reset and a single dataChanged at row 1,
// column 2, and the selection stays. It returns false when either the key or the field is missing.
TEST_F(ListViewTest, StateCellUpdatesInPlaceWithoutReload)
{
    list->setValue(u"c300"_qs);
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(list->model(), &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(list->updateCell(u"b200"_qs, u"状態"_qs, Value(u"入札中"_qs)));
    EXPECT_EQ(column(2), (QStringList{u"待機中"_qs, u"入札中"_qs, u"価格オーバー"_qs}));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex(), list->model()->index(1, 2));
    EXPECT_EQ(list->value(), u"c300"_qs) << "the selection is untouched";
    EXPECT_EQ(list->list(u"状態"_qs, 1).toString(), u"入札中"_qs);

    EXPECT_FALSE(list->updateCell(u"nosuch"_qs, u"状態"_qs, Value(u"x"_qs)));
    EXPECT_FALSE(list->updateCell(u"a100"_qs, u"nosuchfield"_qs, Value(u"x"_qs)));
}

// The tick-box column takes effect when the list's own XML is loaded again. A click on the box
// sends itemChecked with the key and -1, writes -1 into the field, and causes no model reset.
TEST_F(ListViewTest, TickingARowWritesItsFieldAndReportsTheKey)
{
    list->setGdCheckBoxColumn(u"入札フラグ"_qs);
    list->setGdCheckBox(true);
    list->setValueXML(list->valueXML());
    const QModelIndex first = list->model()->index(0, 0);
    EXPECT_EQ(first.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(list->model()->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    QSignalSpy checks(list, &SelectListView::itemChecked);
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
    const QRect cell = list->view()->visualRect(first);
    // The tick box sits at the start of the first cell.
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(0).toString(), u"a100"_qs);
    EXPECT_EQ(checks.at(0).at(1).toInt(), -1);
    EXPECT_EQ(list->list(u"入札フラグ"_qs, 0).toLong(), -1);
    EXPECT_EQ(resets.count(), 0);
}

// The alignment letters are read in either case. A column past the end of the alignment list is
// left-aligned. An empty heading list still leaves one unnamed column, 50 pixels wide.
TEST_F(ListViewTest, ColumnPropertiesFollowTheirTexts)
{
    list->setGdColumnsAlignment(u"l;c"_qs);
    list->setGdColumnsHead(u"a;b;c"_qs);
    const auto align = [&](int c) {
        return list->model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align(0), Qt::AlignLeft);
    EXPECT_EQ(align(1), Qt::AlignHCenter);
    EXPECT_EQ(align(2), Qt::AlignLeft);

    list->setGdColumnsHead(QString());
    EXPECT_EQ(list->model()->columnCount(), 1);
    EXPECT_EQ(list->view()->header()->sectionSize(0), 50);
    EXPECT_TRUE(list->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty());
}

// Enter moves on and Left moves back, since the list has no caret. With tab behaviour 0, Enter
// keeps the focus in the list.
TEST_F(ListViewTest, EnterAndArrowsMoveTheFocus)
{
    QApplication::setActiveWindow(&window);
    list->view()->setFocus();
    ASSERT_TRUE(list->view()->hasFocus());
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());
    list->view()->setFocus();
    QTest::keyClick(list->view(), Qt::Key_Left);
    EXPECT_TRUE(before->hasFocus());
    list->setGdTabBehavior(0);
    list->view()->setFocus();
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_TRUE(list->view()->hasFocus());
}

// The area below the three rows is sampled near the viewport's bottom-right corner. When disabled
// it must be filled with ButtonFace; enabled, the base is white again.
TEST_F(ListViewTest, DisabledListShowsButtonFace)
{
    list->setGdEnabled(false);
    EXPECT_FALSE(list->view()->isEnabled());
    EXPECT_EQ(list->view()->palette().color(QPalette::Disabled, QPalette::Base),
              ControlColor::toQColor(ControlColor::ButtonFace));
    const QImage shot = list->view()->viewport()->grab().toImage();
    const QRect empty = list->view()->viewport()->rect().adjusted(0, 0, 0, 0);
    EXPECT_EQ(shot.pixelColor(empty.width() - 3, empty.height() - 3), ControlColor::toQColor(ControlColor::ButtonFace));
    list->setGdEnabled(true);
    EXPECT_EQ(list->view()->palette().color(QPalette::Base), QColor(Qt::white));
}

// Clearing removes every row, so value() falls back to "none".
TEST_F(ListViewTest, ClearEmptiesAndReportsNoSelection)
{
    list->setValue(u"a100"_qs);
    list->clear();
    EXPECT_EQ(list->listCount(), 0);
    EXPECT_EQ(list->value(), u"none"_qs);
}

TEST_F(ListViewTest, AListThatDoesNotParseEmptiesTheViewWhichTakesTheNextList)
{
    RowsetDocument::setMessageBoxHandler({});
    // Text that fails to parse leaves zero rows, and the next good list is still loaded in full.
    list->setValueXML(u"<not xml"_qs);
    EXPECT_EQ(list->listCount(), 0);
    list->setValueXML(testdata::auctionListXml(ThreeAuctions));
    EXPECT_EQ(list->listCount(), 3);
}

} // namespace
