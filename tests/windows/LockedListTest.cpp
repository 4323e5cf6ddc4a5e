// The auction list while a site access locks the window: the user picks a row and presses Delete, a
// fetch result moves the rows before the window takes input again, and what the user did still acts on
// the auction the user picked.
#include "RealPanelsFixture.h"

#include <QHeaderView>

#include <optional>
#include <ostream>

using namespace velmoro;

namespace {

const QString Dearer = u"s100000001"_qs; // 2,000 yen
const QString Fetched = u"e100000002"_qs; // 1,000 yen, then 3,000 once fetched during the lock
const QString Cheaper = u"t100000006"_qs; // 500 yen
const QString LookedUp = u"u100000003"_qs; // not registered: the user looks it up

// What the user does on the list while the window is locked, before pressing Delete, and the auction
// the user's choice named at that moment.
struct Choice
{
    const char* name;
    enum class By { ClickOnTheFirstRow, ClickOnTheFirstRowThenDown, ClickOnTheLastRowThenHome } by;
    QString chosen;
};

void PrintTo(const Choice& choice, std::ostream* os)
{
    *os << choice.name;
}

class LockedListTest : public test::RealPanelsTest, public ::testing::WithParamInterface<Choice>
{
protected:
    void SetUp() override
    {
        realQueues = true;
        RealPanelsTest::SetUp();
    }
    void rivalsBid(const QString& id, qint64 high, qint64 second)
    {
        for (const auto& [bidder, amount] : {std::pair{u"rival1"_qs, high}, std::pair{u"rival2"_qs, second}})
            auction(id).placeBid(bidder, amount, 1, clock().currentDateTime(), true);
    }
    QStringList shownKeys() const
    {
        QStringList keys;
        for (int row = 0; row < auctionList()->listCount(); ++row)
            keys << shownKey(row);
        return keys;
    }
    void clickRow(int row) const
    {
        SelectListView* list = auctionList();
        const QPoint centre = list->view()->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, centre);
    }
    void choose(Choice::By by) const
    {
        switch (by) {
        case Choice::By::ClickOnTheFirstRow:
            clickRow(0);
            break;
        case Choice::By::ClickOnTheFirstRowThenDown:
            clickRow(0);
            press(Qt::Key_Down);
            break;
        case Choice::By::ClickOnTheLastRowThenHome:
            clickRow(2);
            press(Qt::Key_Home);
            break;
        }
    }
    // Every row read from the site, the list sorted by the current price, highest first, as a click on
    // the column heading sorts it.
    void openSortedByPrice()
    {
        rivalsBid(Dearer, 2000, 1900);
        open();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const QString& id : {Dearer, Fetched, Cheaper}) {
                    if (cell(id, u"品名"_qs).isEmpty())
                        return false;
                }
                return true;
            },
            10000));
        QHeaderView* header = auctionList()->view()->header();
        const int column = 5; // 現在の価格
        const QPoint heading(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
        settle();
        ASSERT_EQ(shownKeys(), (QStringList{Dearer, Fetched, Cheaper}));
    }
};

// The fetch of one auction runs inside the look-up of another, so its result re-sorts the list while
// the look-up still keeps the window locked.
TEST_P(LockedListTest, DeleteWhileAFetchResultMovesTheRowsRemovesTheAuctionTheUserChose)
{
    openSortedByPrice();
    std::optional<QStringList> shownWhileLocked;
    QObject::connect(auctionList()->model(), &QAbstractItemModel::modelReset, window, [&] {
        if (locked())
            shownWhileLocked = shownKeys();
    });
    // The user asks for the latest state of the middle auction (F5), whose page is slow in coming...
    clickRow(1);
    settle();
    ASSERT_EQ(toolbarId(), Fetched);
    rivalsBid(Fetched, 3000, 2900);
    slowPage(u"/jp/auction/"_qs + Fetched, 800);
    press(Qt::Key_F5);
    // ...and at once looks up another auction, which takes longer still.
    QTest::mouseClick(bar().auctionId()->textField(), Qt::LeftButton);
    QApplication::processEvents(); // the box selects its text for the user's typing
    keys(LookedUp);
    slowPage(u"/jp/auction/"_qs + LookedUp, 2000);
    QStringList shownWhenChosen;
    meanwhile(300, [&] {
        shownWhenChosen = shownKeys();
        choose(GetParam().by);
        press(Qt::Key_Delete);
    });
    press(Qt::Key_Tab); // leaving the ID box starts the look-up
    settle();

    EXPECT_EQ(lockedMeanwhile, std::vector<bool>{true}) << "the user acted while the window was locked";
    EXPECT_EQ(shownWhenChosen, (QStringList{Dearer, Fetched, Cheaper}));
    EXPECT_EQ(shownWhileLocked, (QStringList{Fetched, Dearer, Cheaper})) << "the fetch result moved the rows";
    QStringList left{Fetched, Dearer, Cheaper};
    left.removeOne(GetParam().chosen);
    EXPECT_EQ(shownKeys(), left);
    for (const QString& id : {Dearer, Fetched, Cheaper})
        EXPECT_EQ(get(u"AuctionID"_qs, id).isEmpty(), id == GetParam().chosen) << id.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Choices,
    LockedListTest,
    ::testing::Values(Choice{"ClickOnTheFirstRow", Choice::By::ClickOnTheFirstRow, Dearer},
                      Choice{"ClickOnTheFirstRowThenDown", Choice::By::ClickOnTheFirstRowThenDown, Fetched},
                      Choice{"ClickOnTheLastRowThenHome", Choice::By::ClickOnTheLastRowThenHome, Dearer}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

} // namespace
