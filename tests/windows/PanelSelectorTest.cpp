// The panel selector with the real panels: a panel the user closes with its close box comes back, with
// its lists and log, when chosen again; the panel shown last is shown at the next start.
#include "RealPanelsFixture.h"

#include "controls/Container.h"
#include "controls/LogBox.h"
#include "controls/PaneSplitter.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenuBar>

using namespace velmoro;

namespace {

// Fixture on the real-panels test that finds panels by type, closes the maximised panel with its
// close box, and counts the rows of a panel's auction list.
class PanelSelectorTest : public test::RealPanelsTest
{
protected:
    template <typename Panel>
    Panel* shownPanel() const
    {
        // findChild returns the first panel of that type under the frame; a hidden panel counts as
        // not shown, so a loaded panel is told apart from the chosen one.
        Panel* panel = window->findChild<Panel*>();
        return panel && panel->isVisible() ? panel : nullptr;
    }
    // The close box of the maximised panel, which the frame's menu bar carries in its corner.
    void clickPanelCloseBox()
    {
        QWidget* corner = window->menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(corner, nullptr) << "a maximised panel puts its buttons into the menu bar";
        ASSERT_TRUE(corner->isVisible());
        // Clicks six pixels in from the corner widget's right edge at half its height, where the
        // test expects the close box; settle then lets the closing finish.
        QTest::mouseClick(corner, Qt::LeftButton, {}, QPoint(corner->width() - 6, corner->height() / 2));
        settle();
    }
    int rows(QWidget* panel) const
    {
        auto* list = panel->findChild<SelectListView*>(u"LVオークション入札リスト"_qs);
        // Returns -1 when the panel has no such list, so the count checks fail instead of
        // dereferencing null.
        return list ? list->listCount() : -1;
    }
};

TEST_F(PanelSelectorTest, APanelClosedByItsCloseBoxComesBackFilledWhenChosenAgain)
{
    open();
    const struct
    {
        const char* button;
        QString panel;
    } cases[]
        = {{"SelectButton1", u"メインパネル"_qs}, {"SelectButton2", u"ログ"_qs}, {"SelectButton4", u"グルーピング"_qs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel.toStdString());
        // Each case shows its panel, closes it, then chooses it again; the checks after reopening
        // require its rows or log text to be present.
        choose(bar().panelMenu(), QString::fromLatin1(c.button));
        settle();
        ASSERT_EQ(bar().panelMenu()->value(), c.panel);
        clickPanelCloseBox();
        EXPECT_EQ(bar().panelMenu()->value(), QString()) << "the selector lets go of the closed panel";
        // The frame holds three sub-windows while the panel is loaded and two after it is closed;
        // reopening brings the count back to three.
        EXPECT_EQ(window->findChildren<QMdiSubWindow*>().size(), 2) << "the closed panel is unloaded";

        choose(bar().panelMenu(), QString::fromLatin1(c.button));
        settle();
        EXPECT_EQ(bar().panelMenu()->value(), c.panel);
        EXPECT_EQ(window->findChildren<QMdiSubWindow*>().size(), 3);
        if (c.panel == u"メインパネル") {
            auto* panel = shownPanel<MainPanelWindow>();
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(rows(panel), 3);
        } else if (c.panel == u"グルーピング") {
            auto* panel = shownPanel<GroupingWindow>();
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(rows(panel), 3);
            auto* counts = panel->findChild<SelectListView*>(u"LVグルーピング個数リスト"_qs);
            ASSERT_NE(counts, nullptr);
            EXPECT_EQ(counts->listCount(), 5) << "groups A to E";
        } else {
            auto* panel = shownPanel<LogWindow>();
            ASSERT_NE(panel, nullptr);
            auto* log = panel->findChild<LogBox*>();
            ASSERT_NE(log, nullptr);
            // The log panel is checked by its text: the start-up line must still be there after
            // the panel was closed and reopened.
            EXPECT_TRUE(log->gdText().contains(u"Velmoro を起動しました"_qs)) << log->gdText().toStdString();
        }
    }
    // A panel that comes back is a panel like the others: the selector moves away from it and back.
    choose(bar().panelMenu(), u"SelectButton2"_qs);
    settle();
    // The loop ends with the grouping panel shown; choosing the log panel must show it and hide
    // the main panel, so a reopened panel takes part in the selector again.
    EXPECT_NE(shownPanel<LogWindow>(), nullptr);
    EXPECT_EQ(shownPanel<MainPanelWindow>(), nullptr);
}

TEST_F(PanelSelectorTest, ThePanelShownLastIsShownAtTheNextStart)
{
    open();
    EXPECT_NE(shownPanel<MainPanelWindow>(), nullptr) << "the main panel the first time";
    choose(bar().panelMenu(), u"SelectButton4"_qs);
    settle();
    // stop and clearing window end this run; the second open builds a fresh frame that reads the
    // stored last panel.
    stop();
    window = nullptr;
    open();
    EXPECT_EQ(bar().panelMenu()->value(), u"グルーピング"_qs);
    EXPECT_NE(shownPanel<GroupingWindow>(), nullptr);
    EXPECT_EQ(shownPanel<MainPanelWindow>(), nullptr);
}

} // namespace

namespace {

class ArrangementTest : public PanelSelectorTest
{
protected:
    SelectListView* mainList() const { return auctionList(); }
    // Drags the right edge of a column's header by dx, as a user widens a column.
    static void dragColumnEdge(SelectListView* list, int column, int dx)
    {
        QHeaderView* header = list->view()->header();
        // The edge is the last pixel of the section, where the header resizes; the move comes in
        // two steps so the header sees a drag in progress before the release.
        const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const QPoint from(edge, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), from + QPoint(dx / 2, 0));
        QTest::mouseMove(header->viewport(), from + QPoint(dx, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
    }
    static void clickHeader(SelectListView* list, int column)
    {
        QHeaderView* header = list->view()->header();
        const int middle = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, header->height() / 2));
    }
    static void dragSplitterBar(PaneSplitter* splitter, int dy)
    {
        const QWidget* first = splitter->parentWidget()->findChild<Container*>(u"CTグルーピング"_qs);
        // The bar lies just below the CTグルーピング container, so pressing at that container's height
        // plus half the bar's thickness lands on it; dy moves it vertically.
        const QPoint from(splitter->width() / 2, first->height() + PaneSplitter::barPixels() / 2);
        QTest::mousePress(splitter, Qt::LeftButton, {}, from);
        QTest::mouseMove(splitter, from + QPoint(0, dy));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, from + QPoint(0, dy));
    }
    QStringList shownIds() const
    {
        QStringList ids;
        // Keys are read in displayed row order, so after a sort they show the sort's effect.
        for (int r = 0; r < mainList()->listCount(); ++r)
            ids << shownKey(r);
        return ids;
    }
};

TEST_F(ArrangementTest, ColumnWidthsSortAndTheSplitterBarAreKeptBetweenRuns)
{
    open();
    SelectListView* list = mainList();
    ASSERT_NE(list, nullptr);
    // Width of column 1 before the drag; the check below lets the widening fall short of the
    // 60-pixel drag by up to 30.
    const int designed = list->columnWidths().at(1);
    dragColumnEdge(list, 1, 60); // 品名 wider
    clickHeader(list, 3); // 設定価格, the highest first
    settle();
    const QList<int> widths = list->columnWidths();
    ASSERT_GT(widths.at(1), designed + 30) << "the drag widened the column";
    const QStringList order = shownIds();
    EXPECT_EQ(order, (QStringList{u"e100000002"_qs, u"t100000006"_qs, u"s100000001"_qs})) << "3000, 2000, 1500";

    choose(bar().panelMenu(), u"SelectButton4"_qs);
    settle();
    auto* grouping = shownPanel<GroupingWindow>();
    ASSERT_NE(grouping, nullptr);
    // This local int named bar hides the bar() member from here on, which is why the second run
    // calls this->bar().
    const int bar = grouping->splitter()->storedSize();
    dragSplitterBar(grouping->splitter(), -40);
    settle();
    const int moved = grouping->splitter()->storedSize();
    ASSERT_NE(moved, bar) << "the drag moved the bar";
    // Widths, sort and bar position must outlive stop; the second open is compared with the values
    // captured above.
    stop();
    window = nullptr;

    open();
    auto* again = shownPanel<GroupingWindow>();
    ASSERT_NE(again, nullptr) << "the last panel";
    EXPECT_EQ(again->splitter()->storedSize(), moved);
    choose(this->bar().panelMenu(), u"SelectButton1"_qs);
    settle();
    list = mainList();
    EXPECT_EQ(list->columnWidths(), widths);
    EXPECT_EQ(list->sortColumn(), 3);
    EXPECT_EQ(list->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(shownIds(), order);
    // The next click on the same header turns the order round, as it would have before the restart.
    clickHeader(list, 3);
    settle();
    // A second click on the restored sort column gives ascending order, 1500, 2000, 3000, so the
    // restored state includes the direction.
    EXPECT_EQ(shownIds(), (QStringList{u"s100000001"_qs, u"t100000006"_qs, u"e100000002"_qs}));
}

// Entries a user or another version left that do not fit: the panels open as designed, the program runs.
TEST_F(ArrangementTest, EntriesThatDoNotFitAreLeftAside)
{
    // Each entry is malformed its own way: a non-numeric width, a two-value width list, a negative
    // width, column 99, an unknown direction, a negative bar size and an unknown panel name.
    const std::pair<const char*, const char*> entries[] = {
        {"MainPanelListWidths", "85,abc,80"},
        {"GroupingAuctionListWidths", "85,330"},
        {"GroupingListWidths", "105,-80,450,160"},
        {"MainPanelListSort", "99 DESC"},
        {"GroupingListSort", "1 SIDEWAYS"},
        {"GroupingSplitterBar", "-5"},
        {"LastPanel", "どこか"},
    };
    for (const auto& [key, value] : entries)
        set(u"Window"_qs, QString::fromLatin1(key), QString::fromUtf8(value));
    open();
    SelectListView* list = mainList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible()) << "an unknown last panel shows the main panel";
    // sortColumn -1 means no column is sorted: the bad sort entry was not applied.
    EXPECT_EQ(list->sortColumn(), -1);
    EXPECT_EQ(list->listCount(), 3);
    choose(bar().panelMenu(), u"SelectButton4"_qs);
    settle();
    auto* grouping = shownPanel<GroupingWindow>();
    ASSERT_NE(grouping, nullptr);
    // 200 is the bar size the grouping splitter has when the stored one is rejected.
    EXPECT_EQ(grouping->splitter()->storedSize(), 200) << "the designed bar";
    // The grouping list keeps four columns, each with a positive width, although the stored list
    // held -80 among its values.
    EXPECT_EQ(grouping->groupingList()->columnWidths().size(), 4);
    for (int width : grouping->groupingList()->columnWidths())
        EXPECT_GT(width, 0);
    EXPECT_EQ(grouping->groupingList()->sortColumn(), -1);
}

} // namespace
