// What tells a failing bid ahead without the site: what a fetched page alone says of a bid, when the
// bid path is checked, which warnings are news, and when the site's pages count as changed.
#include "engine/readiness/BidCheckSchedule.h"
#include "engine/readiness/PageShapeWatch.h"
#include "engine/readiness/ReadinessWarnings.h"
#include "rules/ReadinessWords.h"

#include <gtest/gtest.h>

using namespace velmoro;
using V = BidPathCheck::Verdict;

namespace {

// Builds the fetched page for auction x1 at 1,000 yen with a 100-yen unit, so when a rival leads
// the least bid is 1,100. The cases below use status 0 for no page arriving, 404 for an auction
// the site lacks, and remaining 0 for an ended auction; missing names the fields the page did not
// yield.
AuctionRules::LatestInfo page(int status, const QStringList& missing = {}, int remaining = 600)
{
    AuctionRules::LatestInfo info;
    info.auctionId = u"x1"_qs;
    info.pageStatus = status;
    info.missingFields = missing;
    info.remainingSeconds = remaining;
    info.price = Currency::fromYen(1000);
    info.bidUnit = Currency::fromYen(100);
    return info;
}

TEST(ReadinessWords, WhatAFetchedPageAloneSaysOfABid)
{
    // All four fields a page carries. In the read-before case the detail names only the three a
    // bid needs, joined with the Japanese comma, and leaves out the title.
    const QStringList nothing{u"品名"_qs, u"現在の価格"_qs, u"終了日時"_qs, u"入札単位"_qs};
    AuctionRules::LatestInfo rivalLeads = page(200);
    rivalLeads.bidders = u"rival"_qs;
    // userLeads copies rivalLeads and adds alice, the user passed to fromFetch. With her listed,
    // 1,050 is expected to be Ready although a rival also bid.
    AuctionRules::LatestInfo userLeads = rivalLeads;
    userLeads.bidders = u"rival, alice"_qs;
    const struct
    {
        const char* what;
        AuctionRules::LatestInfo info;
        // Whether this auction's page was read before. A page of nothing then counts as unreadable
        // fields rather than an auction the site does not have.
        bool everRead;
        qint64 limit;
        // Empty means fromFetch returns no outcome at all, as for no page or an ended auction,
        // where the page says nothing either way about the bid.
        std::optional<V> verdict;
        QString detail;
    } cases[] = {
        {"no page came", page(0, nothing), true, 5000, std::nullopt, {}},
        {"the site has no such auction", page(404, nothing), true, 5000, V::NotFound, {}},
        {"a page of nothing for an auction never read", page(200, nothing), false, 5000, V::NotFound, {}},
        {"a page of nothing for an auction read before",
         page(200, nothing),
         true,
         5000,
         V::FieldUnreadable,
         u"現在の価格、終了日時、入札単位"_qs},
        {"the end unreadable", page(200, {u"終了日時"_qs}), true, 5000, V::FieldUnreadable, u"終了日時"_qs},
        {"only the title unreadable: a bid needs no title", page(200, {u"品名"_qs}), true, 5000, V::Ready, {}},
        {"ended", page(200, {}, 0), true, 5000, std::nullopt, {}},
        {"nobody has bid: the price is enough", page(200), true, 1000, V::Ready, {}},
        {"nobody has bid: below the price", page(200), true, 999, V::LimitTooLow, u"1000"_qs},
        {"a rival leads: a unit more is needed", rivalLeads, true, 1050, V::LimitTooLow, u"1100"_qs},
        {"a rival leads: a unit more is there", rivalLeads, true, 1100, V::Ready, {}},
        {"the user leads", userLeads, true, 1050, V::Ready, {}},
    };
    // The has_value comparison comes first, so a case that expects no outcome skips the verdict
    // and detail checks. As a worked case, the rival-leads limit of 1,050 falls short of 1,000 +
    // 100 = 1,100, so the detail is "1100"; with nobody bidding, 999 falls short of the price and
    // the detail is "1000".
    for (const auto& c : cases) {
        const auto outcome = ReadinessWords::fromFetch(c.info, c.everRead, Currency::fromYen(c.limit), u"alice"_qs);
        ASSERT_EQ(outcome.has_value(), c.verdict.has_value()) << c.what;
        if (!outcome)
            continue;
        EXPECT_EQ(outcome->verdict, *c.verdict) << c.what;
        EXPECT_EQ(outcome->detail, c.detail) << c.what;
    }
}

TEST(ReadinessWords, EveryFailureSaysWhyAndWhatToDo)
{
    // Each failing verdict. Ready and PageReady are checked after the loop and must give an empty
    // reason.
    for (V verdict : {V::NotFound,
                      V::SignedOut,
                      V::FieldUnreadable,
                      V::LimitTooLow,
                      V::BidFormMissing,
                      V::UnsafeTarget,
                      V::Refused}) {
        // Every verdict gets the same detail. The keyword round trip through fromKeyword must
        // return the verdict, so no two verdicts may share a keyword.
        const auto words = ReadinessWords::of({verdict, u"1100"_qs});
        EXPECT_FALSE(words.column.isEmpty()) << BidPathCheck::keyword(verdict).toStdString();
        EXPECT_FALSE(words.reason.isEmpty()) << BidPathCheck::keyword(verdict).toStdString();
        EXPECT_FALSE(words.advice.isEmpty()) << BidPathCheck::keyword(verdict).toStdString();
        EXPECT_EQ(BidPathCheck::fromKeyword(BidPathCheck::keyword(verdict)), verdict);
    }
    // The column formats the detail with thousands separators: 12000 shows as 12,000円.
    EXPECT_EQ(ReadinessWords::of({V::LimitTooLow, u"12000"_qs}).column, u"設定価格不足（最低12,000円）"_qs);
    EXPECT_TRUE(ReadinessWords::of({V::Ready, {}}).reason.isEmpty());
    EXPECT_TRUE(ReadinessWords::of({V::PageReady, {}}).reason.isEmpty());
}

TEST(BidCheckSchedule, EachCheckComesOnceForItsOccasion)
{
    BidCheckSchedule schedule;
    const QDateTime t0(QDate(2024, 3, 10), QTime(12, 0));
    // Each take returns true once per occasion for an auction; asking again at a later time or
    // with the same moment returns false.
    EXPECT_TRUE(schedule.takeFirst(u"a"_qs, t0));
    EXPECT_FALSE(schedule.takeFirst(u"a"_qs, t0.addSecs(5)));
    EXPECT_TRUE(schedule.takeAhead(u"a"_qs, 1000));
    EXPECT_FALSE(schedule.takeAhead(u"a"_qs, 1000));
    // A moment value not seen before counts as a new occasion, so takeAhead fires again.
    EXPECT_TRUE(schedule.takeAhead(u"a"_qs, 61000)) << "an extended auction is checked again before its new moment";
    EXPECT_TRUE(schedule.takeLast(u"a"_qs, 61000));
    EXPECT_FALSE(schedule.takeLast(u"a"_qs, 61000));

    EXPECT_TRUE(schedule.takeWatch(u"a"_qs, t0));
    // Watch checks repeat: one second short of WatchEverySeconds is refused, and exactly
    // WatchEverySeconds is allowed.
    EXPECT_FALSE(schedule.takeWatch(u"a"_qs, t0.addSecs(BidCheckSchedule::WatchEverySeconds - 1)));
    EXPECT_TRUE(schedule.takeWatch(u"a"_qs, t0.addSecs(BidCheckSchedule::WatchEverySeconds)));

    // The site did not answer: the first check comes again, after a pause.
    schedule.retryLater(u"a"_qs, t0);
    EXPECT_FALSE(schedule.takeFirst(u"a"_qs, t0.addSecs(BidCheckSchedule::RetrySeconds - 1)));
    EXPECT_TRUE(schedule.takeFirst(u"a"_qs, t0.addSecs(BidCheckSchedule::RetrySeconds)));

    // forget drops everything held for the auction, so takeFirst and an already taken takeAhead
    // moment both fire again.
    schedule.forget(u"a"_qs);
    EXPECT_TRUE(schedule.takeFirst(u"a"_qs, t0)) << "registered again: checked anew";
    EXPECT_TRUE(schedule.takeAhead(u"a"_qs, 61000));
}

TEST(ReadinessWarnings, ACauseIsToldOnceAndAgainOnlyWhenItChanges)
{
    ReadinessWarnings warnings;
    // note returns true only when the cause differs from the one held for that auction. The first
    // text is the key, and it carries the amount, so limitTooLow at 1100 and then at 1200 counts
    // as a change.
    EXPECT_TRUE(warnings.note(u"b"_qs, {u"signedOut|"_qs, u"ログインが切れています。"_qs}));
    EXPECT_FALSE(warnings.note(u"b"_qs, {u"signedOut|"_qs, u"ログインが切れています。"_qs}));
    EXPECT_TRUE(warnings.note(u"b"_qs, {u"limitTooLow|1100"_qs, u"最低額 1,100円"_qs}));
    EXPECT_TRUE(warnings.note(u"b"_qs, {u"limitTooLow|1200"_qs, u"最低額 1,200円"_qs}));
    EXPECT_TRUE(warnings.note(u"a"_qs, {u"notFound|"_qs, u"見つかりません。"_qs}));
    // Lines come out as "id: text", ordered by auction id, so a precedes b although b was noted
    // first. Only the latest cause for each auction is kept.
    EXPECT_EQ(warnings.lines(), (QStringList{u"a: 見つかりません。"_qs, u"b: 最低額 1,200円"_qs}));
    warnings.clear(u"b"_qs);
    EXPECT_FALSE(warnings.of(u"b"_qs));
    EXPECT_TRUE(warnings.note(u"b"_qs, {u"limitTooLow|1200"_qs, u"最低額 1,200円"_qs})) << "gone, then back";
}

TEST(PageShapeWatch, AMarkerLostByTwoAuctionsInARowIsToldOnceUntilItReadsAgain)
{
    const QString item = u"商品ページ"_qs;
    const QStringList all{u"現在の価格"_qs, u"終了日時"_qs};
    PageShapeWatch watch;
    // Never seen on this site: its absence says nothing.
    EXPECT_TRUE(watch.note(item, u"a"_qs, {u"現在の価格"_qs}, {u"終了日時"_qs}, 3).isEmpty());
    EXPECT_TRUE(watch.note(item, u"b"_qs, {u"現在の価格"_qs}, {u"終了日時"_qs}, 3).isEmpty());

    EXPECT_TRUE(watch.note(item, u"a"_qs, all, {}, 3).isEmpty());
    EXPECT_TRUE(watch.note(item, u"a"_qs, {u"現在の価格"_qs}, {u"終了日時"_qs}, 3).isEmpty());
    // Auction a losing the marker twice in a row is not enough; two different auctions in a row
    // are needed when three are watched.
    EXPECT_TRUE(watch.note(item, u"a"_qs, {u"現在の価格"_qs}, {u"終了日時"_qs}, 3).isEmpty())
        << "one auction twice is not the site";
    // b loses the marker right after a, so one report comes back, naming the page type and the
    // marker.
    const auto told = watch.note(item, u"b"_qs, {u"現在の価格"_qs}, {u"終了日時"_qs}, 3);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].pageType, item);
    EXPECT_EQ(told[0].marker, u"終了日時"_qs);
    EXPECT_TRUE(watch.note(item, u"c"_qs, {u"現在の価格"_qs}, {u"終了日時"_qs}, 3).isEmpty()) << "told once";
    // The loss stays standing after it is told; c's further loss adds no second report.
    EXPECT_EQ(watch.standing().size(), 1);

    // A page that reads again ends it; a later loss is told anew.
    EXPECT_TRUE(watch.note(item, u"c"_qs, all, {}, 3).isEmpty());
    EXPECT_TRUE(watch.standing().isEmpty());
    EXPECT_TRUE(watch.note(item, u"a"_qs, {u"現在の価格"_qs}, {u"終了日時"_qs}, 3).isEmpty());
    // c reading the marker between a's and b's losses breaks the run, so b's loss is not told.
    EXPECT_TRUE(watch.note(item, u"c"_qs, all, {}, 3).isEmpty()) << "in a row: another auction read it between";
    EXPECT_TRUE(watch.note(item, u"b"_qs, {u"現在の価格"_qs}, {u"終了日時"_qs}, 3).isEmpty());

    // With one auction watched, that one is every auction.
    PageShapeWatch single;
    EXPECT_TRUE(single.note(item, u"a"_qs, all, {}, 1).isEmpty());
    // With one auction watched, a single loss of 現在の価格 is reported at once.
    EXPECT_EQ(single.note(item, u"a"_qs, {u"終了日時"_qs}, {u"現在の価格"_qs}, 1).size(), 1);
}

} // namespace
