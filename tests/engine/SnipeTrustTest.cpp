// The promises a user trusts a sniper with, through the real queue windows against the simulator on
// the test's clock: the bid goes in at the real end, a sign-in that fails on the network recovers by
// itself, a refused password is not tried again, a machine that slept is told, and a bid page that
// fails in any way costs neither a registration nor the next auction's bid.
#include "MainLogicEndToEndFixture.h"

#include "engine/desktop/PrivateBus.h"
#include "engine/desktop/StandInLogind.h"

#include "auction/BidTexts.h"
#include "common/CountdownTimer.h"
#include "engine/desktop/SleepInhibitor.h"
#include "tools/sitesim/Fault.h"

#include <QDBusConnection>

using namespace velmoro;
using velmoro::test::MainLogicEndToEnd;

namespace {

class SnipeTrust : public MainLogicEndToEnd
{
protected:
    QStringList lines(const QString& part) const { return logLines().filter(part); }
    QDateTime t0 = clock().currentDateTime();
};

TEST_F(SnipeTrust, ARivalsExtensionBeforeOurMomentMovesTheBidToTheNewEnd)
{
    const QString id = u"s100000001"_qs;
    auction(id).setEnd(t0.addSecs(300));
    // Two minutes before our moment (290 s) a rival bids: the end moves to 600 s.
    auction(id).addRival(sitesim::RivalSpec{u"rival9"_qs, 2000, 1, 170, std::nullopt});
    start();
    registerAuction(id, 5000, 10);
    runUntilEnded({id}, 1000);
    const auto bids = ownBids(id);
    ASSERT_EQ(bids.size(), 1) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(auction(id).extensions(), 2) << logLines().join(u'\n').toStdString(); // the rival's bid, then ours
    EXPECT_EQ(bids[0].at, t0.addSecs(590)) << "ten seconds before the new end, not the old";
    EXPECT_EQ(bids[0].amount, 5000);
    EXPECT_EQ(cell(id, u"状態"_qs), u"終了(落札)"_qs);
}

// A seller's title with line breaks (and the user's own ID in it) shifts no field of the fetch result:
// the price, the rival in the lead and the time left stay as the page says, and the bid goes in.
TEST_F(SnipeTrust, ALineBreakInTheTitleShiftsNoFieldAndTheBidGoesIn)
{
    const QString id = u"s100000001"_qs;
    auction(id).setTitle(u"限定品\r\nalice\r\n100\n\r0\r\n"_qs);
    auction(id).setEnd(t0.addSecs(345));
    auction(id).addRival(sitesim::RivalSpec{u"rival"_qs, 50000, 1, 1, std::nullopt});
    start();
    registerAuction(id, 60000, 10);
    clock().advance(5);
    tickAndSettle();
    tickAndSettle();
    EXPECT_EQ(cell(id, u"状態"_qs), u"待機中"_qs) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(cell(id, u"最高額入札者"_qs), u"rival"_qs);
    EXPECT_EQ(cell(id, u"品名"_qs), u"限定品  alice  100  0"_qs);
    runUntilEnded({id}, 1000);
    const auto bids = ownBids(id);
    ASSERT_EQ(bids.size(), 1) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(bids[0].amount, 60000);
    EXPECT_EQ(cell(id, u"状態"_qs), u"終了(落札)"_qs);
}

// A confirmation whose reply is cut after it left may have been taken by the site: it is not sent
// again; the log says the outcome is unknown, then what the item page shows of it.
TEST_F(SnipeTrust, AConfirmationWhoseReplyIsCutIsNeverSentTwice)
{
    const QString id = u"s100000001"_qs;
    auction(id).setEnd(t0.addSecs(100));
    auction(id).setAutoExtend(false);
    start();
    registerAuction(id, 1500, 10);
    stageFault(sitesim::Fault::Kind::Empty, u"/jp/config/bid_confirm"_qs, 1);
    runUntilEnded({id}, 400);
    EXPECT_EQ(requested(u"/jp/config/bid_confirm"_qs).size(), 1) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(lines(BidTexts::OutcomeUnknown).size(), 1) << logLines().join(u'\n').toStdString();
    // The cut reply came before the site saw the request: the item page shows no bid of ours.
    EXPECT_EQ(lines(id + u" > 入札価格(1,500円)、 入札個数(1) "_qs + BidTexts::NotHighest).size(), 1);
    EXPECT_TRUE(ownBids(id).isEmpty());
}

// Won while Velmoro was not running: the first fetch after the start counts it for its group, which
// then bids on nothing more.
TEST_F(SnipeTrust, AGroupsAuctionWonBeforeTheStartIsCountedAtTheFirstFetch)
{
    const QString won = u"s100000001"_qs;
    const QString other = u"u100000003"_qs;
    auction(won).setEnd(t0.addSecs(600));
    auction(won).addRival(sitesim::RivalSpec{u"alice"_qs, 3000, 1, 1, std::nullopt});
    auction(other).setEnd(t0.addSecs(1000));
    for (const QString& id : {won, other}) {
        set(u"AuctionID"_qs, id, u"5000,10,1,一発,"_qs);
        set(u"Grouping"_qs, id, u"A"_qs);
    }
    set(u"Grouping Count"_qs, u"A"_qs, u"1"_qs);
    set(u"Grouping Count"_qs, u"Aw"_qs, u"0"_qs);
    clock().advance(700);
    start();
    tickAndSettle();
    tickAndSettle();
    EXPECT_EQ(cell(won, u"状態"_qs), u"終了(落札)"_qs) << cell(won, u"状態"_qs).toStdString();
    EXPECT_EQ(cell(won, u"グループ"_qs), u"A*"_qs) << cell(won, u"グループ"_qs).toStdString();
    EXPECT_EQ(get(u"Grouping Count"_qs, u"Aw"_qs), u"1"_qs);
    runUntilEnded({other}, 400);
    EXPECT_TRUE(ownBids(other).isEmpty()) << "the group has bought its one";
}

TEST_F(SnipeTrust, ASignInThatFailsOnTheNetworkRecoversByItselfAndTheBidStillGoesIn)
{
    // A sign-in whose first page fails goes no further: two tries fail.
    stageFault(sitesim::Fault::Kind::Close, u"/config/login"_qs, 2);
    const QString id = u"s100000001"_qs;
    auction(id).setEnd(t0.addSecs(200));
    start();
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
    registerAuction(id, 1500, 10);
    runUntilEnded({id}, 600); // our bid extends the auction by five minutes
    EXPECT_EQ(lines(u"30秒後にもう一度ログインします。"_qs).size(), 1) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(lines(u"60秒後にもう一度ログインします。"_qs).size(), 1);
    EXPECT_EQ(lines(u"のログイン > もう一度ログインします。"_qs).size(), 2);
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    const auto bids = ownBids(id);
    ASSERT_EQ(bids.size(), 1);
    EXPECT_EQ(bids[0].at, t0.addSecs(190));
}

// A site in trouble at sign-in (an error status, an empty page) is not a refused password: it is tried
// again like the network, and the log says which it was.
TEST_F(SnipeTrust, ASiteInTroubleAtSignInIsTriedAgainAndNeverCalledARefusal)
{
    const struct
    {
        sitesim::Fault::Kind kind;
        const char16_t* said;
    } cases[] = {{sitesim::Fault::Kind::Status500, u"サイトの障害(HTTP 500)"},
                 {sitesim::Fault::Kind::Empty, u"サイトの障害(空の応答)"}};
    for (const auto& c : cases) {
        const QString said = QString::fromUtf16(c.said);
        SCOPED_TRACE(said.toStdString());
        journal.clear();
        stageFault(c.kind, u"/config/login"_qs, 2);
        start();
        EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
        for (int second = 0; second < 200 && mainValue(u"ログイン状況"_qs).toString() != u"成功"_qs; ++second) {
            tick();
            settleSignIn();
            clock().advance(1);
        }
        EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs) << logLines().join(u'\n').toStdString();
        EXPECT_EQ(lines(said + u"のためログインできませんでした。30秒後にもう一度ログインします。"_qs).size(), 1)
            << logLines().join(u'\n').toStdString();
        EXPECT_EQ(lines(said + u"のためログインできませんでした。60秒後にもう一度ログインします。"_qs).size(), 1);
        EXPECT_TRUE(lines(u"IDとパスワードを確かめて"_qs).isEmpty());
        // A try whose sign-in page failed sent no empty form in the user's name.
        EXPECT_EQ(signIns(), 4);
        stop();
        simulator().record().clear();
    }
}

// The site asking for the password in clear where it must not go is refused once and for all, not
// retried every few minutes as a network error.
TEST_F(SnipeTrust, ARefusalToSendThePasswordInClearIsFinal)
{
    // Through a proxy that is not named as this machine, the re-confirmation form's plain-http target
    // is not trusted with the password (0.0.0.0 still reaches the simulator on this machine).
    set(u"Application Setting"_qs, u"Proxy"_qs, u"0.0.0.0:%1"_qs.arg(port()));
    set(u"Application Setting"_qs, u"LoginID"_qs, u"bob"_qs);
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::encodePassword(u"hunter2"_qs));
    start();
    ASSERT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs) << logLines().join(u'\n').toStdString();
    core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs); // signed in already: the site asks again
    settleSignIn();
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
    const int attempts = signIns();
    for (int second = 0; second < 1300; ++second) {
        tick();
        settleSignIn();
        clock().advance(1);
    }
    EXPECT_EQ(signIns(), attempts) << "never tried again by itself";
    EXPECT_EQ(
        lines(u"暗号化されていない送信先にパスワードを送るよう求められたため、ログインしませんでした。"_qs).size(), 1)
        << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(lines(u"通信エラー"_qs).isEmpty());
    EXPECT_TRUE(requested(u"/config/login_verify"_qs).isEmpty()) << "the password never went out";
}

// A fetch that fails after a bid does not leave the row "入札中" for ever: it is tried again until the
// outcome is known, so a win is counted and the sleep lock let go.
TEST_F(SnipeTrust, AFetchThatFailsAfterABidIsTriedAgainUntilTheOutcomeIsKnown)
{
    const QString id = u"s100000001"_qs;
    auction(id).setEnd(t0.addSecs(60));
    auction(id).setAutoExtend(false);
    start();
    core->sendData(u"Main"_qs, u"更新グルーピング購入個数"_qs, u"A"_qs, Value::integer(1));
    registerAuction(id, 5000, 10);
    core->sendData(u"Main"_qs, u"グループ"_qs, QString(), Value(u"A"_qs));
    core->sendMessage(u"Main"_qs, u"MSGグループ更新"_qs);
    for (int second = 0; second < 49; ++second) {
        tickAndSettle();
        if (HasFatalFailure())
            return;
        clock().advance(1);
    }
    ASSERT_TRUE(ownBids(id).isEmpty());
    // The bid's own read of the item page passes; the three fetches after it fail.
    sitesim::Fault fault;
    fault.kind = sitesim::Fault::Kind::Status500;
    fault.path = u"/jp/auction/"_qs + id;
    fault.remaining = 3;
    fault.skip = 1;
    simulator().faults().add(fault);
    for (int second = 0; second < 200 && !ended(id); ++second) {
        tick();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !siteBusy(); }, 30000));
        clock().advance(1);
    }
    tick(); // the tick after the outcome
    ASSERT_EQ(ownBids(id).size(), 1);
    EXPECT_EQ(cell(id, u"状態"_qs), u"終了(落札)"_qs) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(get(u"Grouping Count"_qs, u"Aw"_qs), u"1"_qs);
    EXPECT_FALSE(program->bidDueSoon);
}

// A group that buys one never gets two bids, even when two of its auctions are due in the same tick.
TEST_F(SnipeTrust, TwoAuctionsOfAGroupOfOneDueInTheSameSecondGetOneBid)
{
    const QStringList ids{u"s100000001"_qs, u"e100000002"_qs};
    start();
    core->sendData(u"Main"_qs, u"更新グルーピング購入個数"_qs, u"A"_qs, Value::integer(1));
    for (const QString& id : ids) {
        auction(id).setEnd(t0.addSecs(60));
        auction(id).setAutoExtend(false);
        registerAuction(id, 5000, 10);
        core->sendData(u"Main"_qs, u"グループ"_qs, QString(), Value(u"A"_qs));
        core->sendMessage(u"Main"_qs, u"MSGグループ更新"_qs);
    }
    runUntilEnded(ids, 200);
    EXPECT_EQ(ownBids(ids[0]).size() + ownBids(ids[1]).size(), 1) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(get(u"Grouping Count"_qs, u"Aw"_qs), u"1"_qs);
}

// The daily sign-in runs outside the countdown's tick: while the site keeps it waiting, the countdown
// goes on. The countdown is driven by the main window's own timer here, which is off during its tick.
TEST_F(SnipeTrust, AStalledDailySignInDoesNotStopTheCountdown)
{
    start();
    clock().advance(86401);
    sitesim::Fault stall;
    stall.kind = sitesim::Fault::Kind::Delay;
    stall.path = u"/config/login"_qs;
    stall.ms = 3000;
    stall.remaining = 1;
    simulator().faults().add(stall);
    int ticksWhileSigningIn = 0;
    CountdownTimer countdown([&] {
        if (mainValue(u"ログイン状況"_qs).toString() == u"接続中"_qs && program->access.openAccesses() > 0)
            ++ticksWhileSigningIn;
        tick();
    });
    countdown.start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requested(u"/config/login"_qs).size() >= 3; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainValue(u"ログイン状況"_qs).toString() == u"成功"_qs; }, 15000));
    countdown.stop();
    EXPECT_GE(ticksWhileSigningIn, 2);
}

TEST_F(SnipeTrust, ARefusedPasswordIsTriedOnceAndTheMissedAuctionIsExplainedAfterwards)
{
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::encodePassword(u"wrong"_qs));
    const QString id = u"s100000001"_qs;
    auction(id).setEnd(t0.addSecs(100));
    start();
    const int attempts = signIns();
    registerAuction(id, 1500, 10);
    for (int second = 0; second < 1200; ++second) {
        tick();
        clock().advance(1);
    }
    EXPECT_EQ(signIns(), attempts) << "never tried again by itself";
    EXPECT_EQ(lines(u"ログインできませんでした。"_qs).size(), 1);
    EXPECT_TRUE(ownBids(id).isEmpty());
    // The user puts the password right: the auction is found ended and the reason told once.
    core->sendData(u"Main"_qs, u"Passwd"_qs, QString(), Value(u"secret"_qs));
    core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    runUntilEnded({id}, 10);
    EXPECT_EQ(lines(id + u" > 入札しませんでした: ログインに失敗していたため。"_qs).size(), 1)
        << logLines().join(u'\n').toStdString();
}

TEST_F(SnipeTrust, AMachineThatSleptThroughTheMomentIsTold)
{
    const QString id = u"s100000001"_qs;
    auction(id).setEnd(t0.addSecs(100));
    start();
    registerAuction(id, 1500, 10);
    for (int second = 0; second < 20; ++second) {
        tickAndSettle();
        clock().advance(1);
    }
    clock().advance(200); // asleep from 20 s to 220 s
    runUntilEnded({id}, 10);
    EXPECT_EQ(lines(u"前回のカウントダウンから201秒空きました。"_qs).size(), 1) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(
        lines(id + u" > 入札しませんでした: 入札時刻にVelmoroが動いていなかったか、パソコンがスリープしていたため。"_qs)
            .size(),
        1)
        << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(ownBids(id).isEmpty());
}

TEST_F(SnipeTrust, ABidPageThatFailsCostsNeitherTheRegistrationNorTheNextBid)
{
    session().setReceiveTimeoutMs(1000);
    const struct
    {
        sitesim::Fault::Kind kind;
        int ms;
        const char* name;
    } faults[] = {{sitesim::Fault::Kind::Status500, 0, "5xx"},
                  {sitesim::Fault::Kind::Empty, 0, "empty reply"},
                  {sitesim::Fault::Kind::Close, 0, "truncated page"},
                  {sitesim::Fault::Kind::Delay, 3000, "slower than the time-out"},
                  {sitesim::Fault::Kind::RedirectLoop, 0, "redirect loop"}};
    start();
    int offset = 0;
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        const QString failing = u"s100000001"_qs;
        const QString next = u"u100000003"_qs;
        // Fresh auctions for each fault: the failing one ends 30 s from now, the next one 10 s later.
        for (const QString& id : {failing, next}) {
            core->sendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(id));
            core->sendMessage(u"Main"_qs, u"BT削除"_qs);
        }
        const QDateTime now = clock().currentDateTime();
        auction(failing).setEnd(now.addSecs(30));
        auction(next).setEnd(now.addSecs(40));
        sitesim::Fault fault;
        fault.kind = f.kind;
        fault.path = u"/jp/config/bid"_qs;
        fault.ms = f.ms;
        fault.remaining = 1;
        simulator().faults().add(fault);
        const auto failingBids = ownBids(failing).size();
        const qsizetype nextBids = ownBids(next).size();
        const qsizetype resultLines = lines(failing + u" > 入札価格("_qs).size();
        registerAuction(failing, 5000 + offset, 5);
        registerAuction(next, 6000 + offset, 5);
        auction(failing).setAutoExtend(false);
        auction(next).setAutoExtend(false);
        for (int second = 0; second < 45; ++second) {
            tickAndSettle();
            if (HasFatalFailure())
                return;
            clock().advance(1);
        }
        // Either the retries carried the bid through, or it ended with a logged answer; never silence.
        const QStringList answers = lines(failing + u" > 入札価格("_qs).mid(resultLines);
        ASSERT_FALSE(answers.isEmpty()) << logLines().join(u'\n').toStdString();
        const bool accepted = answers.back().endsWith(u"入札完了"_qs);
        EXPECT_EQ(ownBids(failing).size(), failingBids + (accepted ? 1 : 0)) << answers.back().toStdString();
        EXPECT_FALSE(get(u"AuctionID"_qs, failing).isEmpty()) << "the registration stays";
        const auto nextBid = ownBids(next);
        ASSERT_EQ(nextBid.size(), nextBids + 1);
        EXPECT_EQ(nextBid.back().at, now.addSecs(35)) << "the next auction's bid on time";
        offset += 100;
    }
}

// An auction meant to be bid on that ends without a bid is explained in one line, whatever kept it.
TEST_F(SnipeTrust, APriceAboveTheLimitAndFailedFetchesAreToldWhenTheAuctionEnds)
{
    const QString overLimit = u"s100000001"_qs; // at 1,000 with a limit of 500
    const QString unreadable = u"u100000003"_qs; // its page fails the first three times
    auction(overLimit).setEnd(t0.addSecs(60));
    auction(unreadable).setEnd(t0.addSecs(60));
    stageFault(sitesim::Fault::Kind::Close, u"/jp/auction/u100000003"_qs, 3);
    start();
    registerAuction(overLimit, 500, 10);
    registerAuction(unreadable, 5000, 10);
    runUntilEnded({overLimit, unreadable}, 200);
    EXPECT_EQ(lines(overLimit + u" > 入札しませんでした: 現在の価格が設定価格に達していたため。"_qs).size(), 1)
        << logLines().join(u'\n').toStdString();
    EXPECT_EQ(lines(unreadable + u" > 入札しませんでした: オークション情報の取得に失敗していたため。"_qs).size(), 1)
        << logLines().join(u'\n').toStdString();
    // Failed fetches were tried again after growing pauses, not every second.
    EXPECT_EQ(requested(u"/jp/auction/u100000003"_qs).size(), 4);
    EXPECT_TRUE(ownBids(overLimit).isEmpty());
    EXPECT_TRUE(ownBids(unreadable).isEmpty());
}

// The machine is kept awake while a bid is due: the sleep lock is taken minutes before the moment and
// let go once the bid is done. logind stands in on a D-Bus daemon of the test's own.
TEST_F(SnipeTrust, TheSleepLockIsHeldBeforeTheBidAndLetGoAfterIt)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.start()) << bus.error().toStdString();
    const QDBusConnection service = QDBusConnection::connectToBus(bus.address(), u"logind"_qs);
    const QDBusConnection client = QDBusConnection::connectToBus(bus.address(), u"program"_qs);
    test::StandInLogind logind;
    ASSERT_TRUE(logind.registerOn(service)) << service.lastError().message().toStdString();

    const QString id = u"s100000001"_qs;
    auction(id).setEnd(t0.addSecs(600));
    auction(id).setAutoExtend(false);
    start();
    program->makeSleepInhibitor = [client](SleepInhibitor::LogFunction log) {
        return std::make_unique<SleepInhibitor>(std::move(log), client);
    };
    registerAuction(id, 1500, 10);
    std::map<int, int> locksAt; // second → locks held after its tick
    for (int second = 0; second < 620 && !ended(id); ++second) {
        tickAndSettle();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !program->sleepInhibitor || !program->sleepInhibitor->waiting(); }, 3000));
        locksAt[second] = logind.locksHeld();
        clock().advance(1);
    }
    ASSERT_TRUE(ended(id)) << logLines().join(u'\n').toStdString();
    ASSERT_EQ(ownBids(id).size(), 1);
    EXPECT_EQ(locksAt[200], 0) << "nothing due yet: the machine may sleep";
    EXPECT_EQ(locksAt[300], 1) << "five minutes before the moment (590 s)";
    EXPECT_EQ(locksAt[589], 1) << "the second before the bid";
    EXPECT_EQ(locksAt[595], 0) << "the bid is done: let go";
    ASSERT_FALSE(logind.calls().isEmpty());
    EXPECT_EQ(logind.calls().front().what, u"sleep"_qs);
    EXPECT_TRUE(lines(u"スリープ防止を利用できません"_qs).isEmpty());
}

} // namespace
