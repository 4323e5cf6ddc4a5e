#include "MainLogicEndToEndFixture.h"

#include "rules/AuctionRules.h"

#include <QTest>

#include <map>

using namespace velmoro;
using velmoro::test::MainLogicEndToEnd;

namespace {

namespace State = AuctionRules::State;

TEST_F(MainLogicEndToEnd, OneShotAndStepBidsGoInAtTheirChosenSecondsThroughTheRealQueues)
{
    const QString oneShot = u"s100000001"_qs; // no rivals
    const QString step = u"e100000002"_qs; // rival1 leads at 1,000 with up to 2,500
    const QDateTime t0 = clock().currentDateTime();
    auction(oneShot).setEnd(t0.addSecs(20));
    auction(step).setEnd(t0.addSecs(40));
    auction(step).setBidUnit(500);
    start();
    ASSERT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    registerAuction(oneShot, 5000, 5);
    registerAuction(step, 2700, 10, u"じわじわ"_qs);

    // Every bid records the end it was aimed at, as the site had it when the bid arrived.
    std::map<QString, QList<QDateTime>> endsAtBid;
    qsizetype seenBids = 0;
    for (int second = 0; second < 1200 && !(ended(oneShot) && ended(step)); ++second) {
        tickAndSettle();
        if (HasFatalFailure())
            return;
        for (const QString& id : {oneShot, step}) {
            if (ownBids(id).size() > endsAtBid[id].size())
                endsAtBid[id] << auction(id).end();
        }
        seenBids = ownBids(oneShot).size() + ownBids(step).size();
        clock().advance(1);
    }
    ASSERT_TRUE(ended(oneShot) && ended(step)) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(seenBids, 3);

    // 一発: the limit at once, five seconds before the end; the user wins at the start price.
    const auto shot = ownBids(oneShot);
    ASSERT_EQ(shot.size(), 1);
    EXPECT_EQ(shot[0].bidder, u"alice"_qs);
    EXPECT_EQ(shot[0].amount, 5000);
    EXPECT_EQ(shot[0].at, t0.addSecs(15));
    EXPECT_EQ(cell(oneShot, u"状態"_qs), State::Won);
    // Leading below the limit is still "待機中"; the bid flag keeps it from bidding twice.
    EXPECT_EQ(
        states[oneShot],
        (QStringList{
            State::AwaitingFetch, State::Waiting, State::Bidding, State::Waiting, State::AwaitingFetch, State::Won}));

    // じわじわ: one unit above the price each time, ten seconds before the end as it stood after every
    // extension the bids caused; the third step (3,000) would pass the limit and is not sent.
    const auto steps = ownBids(step);
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].amount, 1500);
    EXPECT_EQ(steps[1].amount, 2500);
    ASSERT_EQ(endsAtBid[step].size(), 2);
    EXPECT_EQ(steps[0].at, t0.addSecs(30));
    EXPECT_EQ(steps[1].at, endsAtBid[step][1].addSecs(-10 - sitesim::Auction::ExtensionSeconds));
    for (int i = 0; i < 2; ++i) {
        const qint64 before = steps[i].at.secsTo(endsAtBid[step][i].addSecs(-sitesim::Auction::ExtensionSeconds));
        EXPECT_GE(before, 0);
        EXPECT_LE(before, 10);
    }
    EXPECT_EQ(auction(step).extensions(), 2);
    EXPECT_EQ(cell(step, u"状態"_qs), State::Ended);
    EXPECT_EQ(auction(step).winners(), QStringList{u"rival1"_qs});
    const QStringList stepStates = states[step];
    EXPECT_EQ(stepStates.first(), State::AwaitingFetch);
    EXPECT_EQ(stepStates.count(State::Bidding), 3); // two bids and the refused third step
    EXPECT_EQ(stepStates.back(), State::Ended);

    // The log tells each bid's answer, the refused step with its reason.
    const QStringList expected{
        u"2024/03/10 12:00:15 s100000001 > 入札価格(5,000円)、 入札個数(1) 入札完了"_qs,
        u"2024/03/10 12:00:30 e100000002 > 入札価格(1,500円)、 入札個数(1) あなたの入札は、最高額入札ではありません。"_qs,
        u"2024/03/10 12:05:30 e100000002 > 入札価格(2,500円)、 入札個数(1) あなたの入札は、最高額入札ではありません。"_qs,
        u"2024/03/10 12:10:30 e100000002 > 入札価格(3,000円)、 入札個数(1) <じわじわ入札>現在の価格 + 入札単位が設定価格を越えました。"_qs};
    EXPECT_EQ(logLines().filter(u" > 入札価格("_qs), expected);
}

} // namespace
