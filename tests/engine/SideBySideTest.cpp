// Bids placed side by side in real time, through the real queue windows against the simulator: a slow
// or failing exchange of one auction never delays another's, and a sign-in neither holds a bid up nor
// lets one go out on a session half replaced. The clock runs with real time, the countdown ticks once
// a second, the item pages show the end's seconds and the site's rounding is known, so each bid's
// moment is exact.
#include "MainLogicEndToEndFixture.h"

#include "support/RunningClock.h"

#include "auction/BidTexts.h"
#include "auction/SiteRounding.h"
#include "common/CountdownTimer.h"
#include "engine/control/ControlCommands.h"
#include "tools/sitesim/Fault.h"

#include <QTimer>

#include <memory>
#include <optional>

using namespace velmoro;
using velmoro::test::MainLogicEndToEnd;

namespace {

constexpr int Lead = 5;

class SideBySide : public MainLogicEndToEnd
{
protected:
    void SetUp() override
    {
        MainLogicEndToEnd::SetUp();
        simulator().state().timing = {sitesim::RemainingRounding::Down, true, 0, 0};
        set(SiteRounding::Section,
            u"auctions.example"_qs,
            SiteRounding::toText(SiteRounding::Way::Down, clock().currentDateTime()));
    }
    void TearDown() override
    {
        countdown.reset();
        running.reset();
        MainLogicEndToEnd::TearDown();
    }

    // Signed in, each auction ending secondsFromNow[i] from now (not extended by late bids) and
    // registered to bid its limit Lead seconds before; then the clock runs and the countdown ticks.
    void startWith(const QStringList& ids, const QList<int>& secondsFromNow)
    {
        for (qsizetype i = 0; i < ids.size(); ++i) {
            auction(ids[i]).setEnd(clock().currentDateTime().addSecs(secondsFromNow[i]));
            auction(ids[i]).setAutoExtend(false);
        }
        start();
        ASSERT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs) << logLines().join(u'\n').toStdString();
        for (const QString& id : ids)
            registerAuction(id, 5000, Lead);
        running = std::make_unique<test::RunningClock>(clock());
        countdown = std::make_unique<CountdownTimer>([this] { tick(); });
        countdown->start(1);
    }
    qint64 momentMs(const QString& id) { return auction(id).end().toMSecsSinceEpoch() - Lead * 1000; }
    // Runs action when the clock is msBeforeMoment before the auction's moment.
    void atMoment(const QString& id, qint64 msBeforeMoment, std::function<void()> action)
    {
        const qint64 wait = momentMs(id) - msBeforeMoment - clock().currentDateTime().toMSecsSinceEpoch();
        QTimer::singleShot(std::max<qint64>(0, wait), Qt::PreciseTimer, std::move(action));
    }
    bool waitForLog(const QString& part, int ms)
    {
        return QTest::qWaitFor([&] { return !logLines().filter(part).isEmpty(); }, ms);
    }
    // Whether the auction's only bid of ours reached the site in its moment's second: a loaded machine
    // whose readings cannot pin the end may send it up to a second early, never late.
    ::testing::AssertionResult arrivedAtItsMoment(const QString& id)
    {
        const auto bids = ownBids(id);
        if (bids.size() != 1)
            return ::testing::AssertionFailure() << bids.size() << " bids of ours";
        const qint64 after = bids[0].at.toMSecsSinceEpoch() - momentMs(id);
        if (after <= -1000 || after >= 500)
            return ::testing::AssertionFailure() << "arrived " << after << " ms after its moment";
        return ::testing::AssertionSuccess();
    }
    void slowSignIn(int ms)
    {
        sitesim::Fault slow;
        slow.kind = sitesim::Fault::Kind::Delay;
        slow.path = u"/config/login"_qs;
        slow.ms = ms;
        slow.remaining = 1;
        simulator().faults().add(slow);
    }

    std::unique_ptr<test::RunningClock> running;
    std::unique_ptr<CountdownTimer> countdown;
};

// The first auction's item page stalls from just before its moment for a minute; the second, ending
// six seconds later, is bid on at its moment and won while the first's bid is still waiting, and the
// first's failure is logged.
TEST_F(SideBySide, AStalledItemPageOfOneAuctionDoesNotDelayTheNext)
{
    const QString stalled = u"s100000001"_qs;
    const QString next = u"e100000002"_qs;
    ASSERT_NO_FATAL_FAILURE(startWith({stalled, next}, {14, 20}));
    atMoment(stalled, 1500, [&] {
        sitesim::Fault stall;
        stall.kind = sitesim::Fault::Kind::Stall;
        stall.path = u"/jp/auction/"_qs + stalled;
        stall.ms = 60'000;
        stall.remaining = -1;
        simulator().faults().add(stall);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(next); }, 30'000)) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(cell(next, u"状態"_qs), u"終了(落札)"_qs);
    EXPECT_TRUE(arrivedAtItsMoment(next)) << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(ownBids(stalled).isEmpty());
    // Its requests give up a second before its end: the failure is known soon after it.
    ASSERT_TRUE(waitForLog(stalled + u" > 入札価格(5,000円)、 入札個数(1) "_qs + BidTexts::PageFetchGaveUp, 15'000))
        << logLines().join(u'\n').toStdString();
    simulator().faults().clear();
}

// The command line asks for a sign-in a second before a bid's moment, and the site takes three seconds
// to answer it; the confirmation still reaches the site at its moment, and the command line's answer
// comes once the sign-in has ended.
TEST_F(SideBySide, ASignInFromTheCommandLineJustBeforeAMomentDoesNotHoldTheConfirmationBack)
{
    const QString id = u"s100000001"_qs;
    ASSERT_NO_FATAL_FAILURE(startWith({id}, {14}));
    ControlCommands commands(core->logicManager(), *program);
    std::optional<QCoro::Task<ControlCommands::Reply>> answer;
    atMoment(id, 1000, [&] {
        slowSignIn(3000);
        answer.emplace(commands.run({{u"command"_qs, u"signin"_qs}}));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(id); }, 30'000)) << logLines().join(u'\n').toStdString();
    ASSERT_TRUE(answer.has_value());
    const ControlCommands::Reply reply = QCoro::waitFor(*answer);
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_TRUE(arrivedAtItsMoment(id)) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(cell(id, u"状態"_qs), u"終了(落札)"_qs);
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
}

// A bid falls due while a slow sign-in runs: it waits for the new session no longer than its moment
// allows, says so, goes out on the current session and arrives at its moment.
TEST_F(SideBySide, ABidDueDuringASlowSignInGoesOnTheCurrentSessionAtItsMoment)
{
    const QString id = u"s100000001"_qs;
    ASSERT_NO_FATAL_FAILURE(startWith({id}, {16}));
    atMoment(id, 6000, [&] {
        slowSignIn(8000);
        core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(id); }, 30'000)) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(logLines().filter(BidTexts::DuringSignIn).size(), 1) << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(arrivedAtItsMoment(id)) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(cell(id, u"状態"_qs), u"終了(落札)"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainValue(u"ログイン状況"_qs).toString() == u"成功"_qs; }, 15'000));
}

} // namespace
