/*
 * Checks the bid-timing and text-reading rules on plain values, with no site and no window. Most
 * timing cases start from one waiting row and change a single field, then compare the action
 * decideTick picks at a given local time. The group-full check is passed in as a callable, so each
 * test fixes whether the row's group counts as full. Other tests check a few things. Time texts
 * must read exactly as QDateTime::fromString reads them. Price states follow the bidder list. Step
 * bidding restarts only when the end moves to a later minute. The site's line-based replies are
 * read and yen amounts are formatted.
 */
#include "rules/AuctionRules.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace velmoro;
using namespace velmoro::AuctionRules;

namespace {

Currency yen(qint64 n)
{
    return Currency::fromYen(n);
}

// A local time on one fixed day, so that within a test only the clock part matters.
QDateTime at(const char* time)
{
    return QDateTime(QDate(2026, 12, 13), QTime::fromString(QString::fromLatin1(time), u"HH:mm:ss"_qs));
}

// Milliseconds since the epoch, the unit RowFacts::endMs is kept in.
qint64 ms(const char* time)
{
    return at(time).toMSecsSinceEpoch();
}

// The bid moment is the end minus leadSeconds: 10:00:20 - 15 s = 10:00:05. The price of 1000 is
// under the limit of 1500 and no one bids, so by price the row may bid.
RowFacts waitingRow()
{
    RowFacts row;
    row.state = State::Waiting;
    row.endMs = ms("10:00:20");
    row.limit = yen(1500);
    row.leadSeconds = 15;
    row.remainingSeconds = 30;
    row.price = yen(1000);
    return row;
}

TEST(AuctionRules, TheBidGoesInAtTheChosenSecondBeforeTheEnd)
{
    // The group is never full here, so only the row's own facts decide.
    const auto never = [] { return false; };
    struct
    {
        const char* name;
        const char* now;
        // Changes a fresh copy of the base row before the decision is taken.
        std::function<void(RowFacts&)> change;
        TickAction::Kind expected;
    } const cases[] = {
        {"one second early", "10:00:04", [](RowFacts&) {}, TickAction::Skip},
        {"at the moment", "10:00:05", [](RowFacts&) {}, TickAction::Bid},
        {"late but still running", "10:00:19", [](RowFacts&) {}, TickAction::Bid},
        {"limit 0 never bids", "10:00:05", [](RowFacts& r) { r.limit = Currency(); }, TickAction::ChangeState},
        {"price over never bids",
         "10:00:05",
         [](RowFacts& r) {
             // Someone else leads at 2000 against a limit of 1500, so the row is already priced
             // out and stays as it is.
             r.state = State::PriceOver;
             r.price = yen(2000);
             r.bidders = u"rival"_qs;
         },
         TickAction::Skip},
        {"leading never bids",
         "10:00:05",
         [](RowFacts& r) {
             // "Me" against the user name "me" still counts as the user's own lead, as in
             // PriceStates below.
             r.state = State::Leading;
             r.price = yen(1500);
             r.bidders = u"Me"_qs;
         },
         TickAction::Skip},
        {"already bid", "10:00:05", [](RowFacts& r) { r.bidFlag = 1; }, TickAction::Skip},
        {"remaining unknown", "10:00:05", [](RowFacts& r) { r.remainingSeconds = 0; }, TickAction::Skip},
        {"end passed", "10:00:20", [](RowFacts&) {}, TickAction::Refetch},
        {"new row", "10:00:05", [](RowFacts& r) { r.state.clear(); }, TickAction::FirstFetch},
        {"in flight", "10:00:05", [](RowFacts& r) { r.state = State::Bidding; }, TickAction::Skip},
        {"waiting for a fetch", "10:00:30", [](RowFacts& r) { r.state = State::AwaitingFetch; }, TickAction::Skip},
        {"ended", "10:00:30", [](RowFacts& r) { r.state = State::Won; }, TickAction::Skip},
    };
    // Every case starts again from waitingRow, so no change carries over to the next case.
    for (const auto& c : cases) {
        RowFacts row = waitingRow();
        c.change(row);
        // The name after << says which case failed. Case "end passed" shows the end counts as
        // reached at exactly endMs (10:00:20) and gives Refetch, not Bid.
        EXPECT_EQ(decideTick(row, at(c.now), u"me"_qs, never).kind, c.expected) << c.name;
    }
    // Limit 0 before the moment: the price rule says "価格オーバー" (1000 ≥ 0 with nobody bidding is not below it).
    RowFacts zero = waitingRow();
    zero.limit = Currency();
    EXPECT_EQ(decideTick(zero, at("10:00:05"), u"me"_qs, never).newState, State::PriceOver);
}

TEST(AuctionRules, AFullGroupStopsTheBidAndAnEndedUnneededRowIsLogged)
{
    RowFacts row = waitingRow();
    // A non-empty group makes decideTick consult the group-full callable.
    row.group = u"A"_qs;
    // At the bid moment a full group turns the bid into MarkUnneeded. The same row with room in
    // its group bids.
    EXPECT_EQ(decideTick(row, at("10:00:05"), u"me"_qs, [] { return true; }).kind, TickAction::MarkUnneeded);
    EXPECT_EQ(decideTick(row, at("10:00:05"), u"me"_qs, [] { return false; }).kind, TickAction::Bid);
    row.state = State::Unneeded;
    // An Unneeded row in a still-full group does nothing.
    EXPECT_EQ(decideTick(row, at("10:00:05"), u"me"_qs, [] { return true; }).kind, TickAction::Skip);
    // No longer full: the price rule gives its state back.
    const TickAction back = decideTick(row, at("10:00:01"), u"me"_qs, [] { return false; });
    EXPECT_EQ(back.kind, TickAction::ChangeState);
    EXPECT_EQ(back.newState, State::Waiting);
    // After the end (10:00:21 > 10:00:20), an Unneeded row is fetched again. It is also logged as
    // stopped by its group, because its limit would have let it bid.
    const TickAction ended = decideTick(row, at("10:00:21"), u"me"_qs, [] { return true; });
    EXPECT_EQ(ended.kind, TickAction::Refetch);
    EXPECT_TRUE(ended.logGroupLimit);
    row.limit = Currency();
    // With a zero limit the row never could have bid, so the group limit is not logged.
    EXPECT_FALSE(decideTick(row, at("10:00:21"), u"me"_qs, [] { return true; }).logGroupLimit);
}

// The quick reading of a time text must read exactly what Qt's own parser reads, and refuse what it refuses.
TEST(AuctionRules, ATimeTextReadsAsQtReadsIt)
{
    // The reference format. Each text below is read both ways.
    const QString format = u"yyyy/MM/dd HH:mm:ss"_qs;
    // The texts cover valid times, impossible dates and times, a short or wrongly separated text,
    // a trailing space, full-width digits, a one-digit month with trailing junk, and the null
    // string.
    for (const QString& text : {u"2024/03/10 12:00:05"_qs,
                                u"1899/12/30 00:00:00"_qs,
                                u"2024/02/29 23:59:59"_qs,
                                u"2023/02/29 10:00:00"_qs,
                                u"2024/13/01 10:00:00"_qs,
                                u"2024/03/10 24:00:00"_qs,
                                u"2024/03/10 12:60:00"_qs,
                                u"2024/03/10 12:00:60"_qs,
                                u"2024/03/10 12:00"_qs,
                                u"2024-03-10 12:00:05"_qs,
                                u"2024/03/10 12:00:05 "_qs,
                                u"２０24/03/10 12:00:05"_qs,
                                u"2024/3/10 12:00:05X"_qs,
                                QString()}) {
        // Qt's own parser is the reference, and what it refuses must be refused too.
        const QDateTime expected = QDateTime::fromString(text, format);
        const QDateTime read = timeOfText(text);
        EXPECT_EQ(read.isValid(), expected.isValid()) << text.toStdString();
        if (expected.isValid()) {
            EXPECT_EQ(read, expected) << text.toStdString();
            // QDateTime equality compares instants only, so the time spec is checked on its own.
            EXPECT_EQ(read.timeSpec(), expected.timeSpec()) << text.toStdString();
        }
    }
}

TEST(AuctionRules, PriceStates)
{
    struct
    {
        qint64 price, limit;
        QString bidders;
        QString expected;
    } const cases[] = {
        {999, 1000, u"rival"_qs, State::Waiting},
        {1000, 1000, u""_qs, State::Waiting},
        {1000, 1000, u"rival"_qs, State::PriceOver},
        {1000, 1000, u"a, ME , b"_qs, State::Leading},
        {1200, 1000, u"rival, me"_qs, State::Leading},
        {1200, 1000, u"rival, mee"_qs, State::PriceOver},
    };
    // Traces: 999 < 1000 stays Waiting. At 1000 = 1000 with nobody bidding it stays Waiting, but
    // with a rival it is PriceOver. "a, ME , b" is Leading, because entries are trimmed and
    // compared without case. "mee" is not "me", so it is PriceOver even above the limit.
    for (const auto& c : cases)
        EXPECT_EQ(priceState(yen(c.price), yen(c.limit), c.bidders, u"me"_qs), c.expected) << c.bidders.toStdString();
    // An empty own name never counts as the user's own, not even against an empty list.
    EXPECT_FALSE(isOwnBidder(u""_qs, u""_qs));
    EXPECT_FALSE(isOwnBidder(u"a"_qs, u""_qs));
}

TEST(AuctionRules, StepBiddingResetsOnlyForALaterMinute)
{
    // 10:00 to 10:02 is a later minute. 10:00:20 to 10:00:50 stays in the same minute.
    EXPECT_TRUE(endMovedToLaterMinute(ms("10:00:20"), ms("10:02:20")));
    EXPECT_FALSE(endMovedToLaterMinute(ms("10:00:20"), ms("10:00:50")));
    // A previous end of 0 (not yet known) never counts as moved.
    EXPECT_FALSE(endMovedToLaterMinute(0, ms("10:02:20")));
    // An earlier end never counts as moved.
    EXPECT_FALSE(endMovedToLaterMinute(ms("10:02:20"), ms("10:00:20")));
    // Where clocks go back an hour, a later end can read as an earlier local time: 01:59:30 summer
    // time, then 01:01:30 winter time (one extension of two minutes later).
    const QDateTime summer(QDate(2026, 11, 1), QTime(1, 59, 30), QTimeZone(-4 * 3600));
    const QDateTime winter(QDate(2026, 11, 1), QTime(1, 1, 30), QTimeZone(-5 * 3600));
    // The answer follows the instants, not the local clock reading.
    EXPECT_TRUE(endMovedToLaterMinute(summer.toMSecsSinceEpoch(), winter.toMSecsSinceEpoch()));
}

TEST(AuctionRules, ResultTextsAndYen)
{
    // Fields are read by position on CRLF-separated lines. The fourth line is the price, the
    // second-to-last the time left, the last the computed end.
    const LatestInfo info = readLatestInfo(
        u"x1\r\n品\r\nseller\r\n1500\r\nme\r\n1\r\n3\r\n100\r\n50\r\n開始\r\n2026/12/13 10:00:00\r\n有\r\n無\r\n-1\r\n2026/12/13 09:59:59"_qs);
    EXPECT_EQ(info.price, yen(1500));
    // A time left of -1 is kept as it is, not clamped.
    EXPECT_EQ(info.remainingSeconds, -1);
    EXPECT_EQ(info.computedEndTime, u"2026/12/13 09:59:59"_qs);
    EXPECT_EQ(readLatestInfo(u"x1\r\n品\r\ns\r\nabc\r\n\r\n99999"_qs).offered, 0); // unreadable and beyond 16 bits
    // Reading a bid outcome needs the price line and the result text as the fourth line.
    const auto bid = readBidOutcome(u"x1\r\n1500\r\n1\r\n入札完了"_qs);
    ASSERT_TRUE(bid);
    EXPECT_EQ(bid->price, yen(1500));
    EXPECT_EQ(bid->text, u"入札完了"_qs);
    // Two lines are too few, so no outcome is given.
    EXPECT_FALSE(readBidOutcome(u"x1\r\n1500"_qs));
    EXPECT_EQ(formatYen(yen(0)), u"0"_qs);
    // Thousands are grouped with commas, the sign stays in front, and zero prints as "0".
    EXPECT_EQ(formatYen(yen(1500)), u"1,500"_qs);
    EXPECT_EQ(formatYen(yen(1234567)), u"1,234,567"_qs);
    EXPECT_EQ(formatYen(yen(-1)), u"-1"_qs);
    EXPECT_EQ(formatYen(Currency::fromRaw(15000)), u"2"_qs); // 1.5 yen rounds away from zero
}

} // namespace
