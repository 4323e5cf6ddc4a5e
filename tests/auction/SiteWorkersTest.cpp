#include "support/RunningClock.h"
#include "support/SiteFixture.h"

#include "auction/AuctionSession.h"
#include "auction/BidTexts.h"
#include "auction/Bidder.h"
#include "auction/ItemInfoReader.h"
#include "auction/SiteLogin.h"
#include "auction/SiteRounding.h"
#include "auction/WatchListReader.h"
#include "common/IniFile.h"
#include "common/TextEncryption.h"
#include "support/TempDir.h"
#include "tools/sitesim/ClientSettings.h"
#include "tools/sitesim/ScenarioLoader.h"
#include "web/CookieList.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace velmoro;
using velmoro::test::SiteFixture;

namespace {

// Everything a worker reported, in order, as text.
using Events = QStringList;

class SignIn : public SiteFixture
{
protected:
    Events run(const QString& id, const QString& password)
    {
        Events events;
        SiteLogin login(session());
        login.nowLogin.subscribe([&](const QString& who) { events << u"NowLogin "_qs + who; });
        login.loginComp.subscribe([&](const QString& who) { events << u"LoginComp "_qs + who; });
        login.loginFail.subscribe([&](const QString& who) { events << u"LoginFail "_qs + who; });
        login.errorMessage.subscribe([&](const QString& who, const QString&) { events << u"ErrorMessage "_qs + who; });
        QCoro::waitFor(login.login(id, password));
        jar = login.getCookie();
        outcome = login.outcome();
        return events;
    }
    std::shared_ptr<CookieList> jar;
    SiteLogin::Outcome outcome = SiteLogin::Outcome::SignedIn;
};

TEST_F(SignIn, ChallengeFormAcceptedAndRefused)
{
    EXPECT_EQ(run(u"alice"_qs, u"wrong"_qs), (Events{u"NowLogin alice"_qs, u"LoginFail alice"_qs}));
    EXPECT_EQ(outcome, SiteLogin::Outcome::Refused);
    EXPECT_EQ(run(u"ALICE"_qs, u"secret"_qs),
              (Events{u"NowLogin ALICE"_qs, u"LoginFail ALICE"_qs})); // the site's IDs are exact
    EXPECT_EQ(run(u"alice"_qs, u"secret"_qs), (Events{u"NowLogin alice"_qs, u"LoginComp alice"_qs}));
    EXPECT_EQ(outcome, SiteLogin::Outcome::SignedIn);
    // The jar keeps the session cookies, and the clear password never went out.
    ASSERT_TRUE(jar);
    EXPECT_FALSE(jar->getCookieString(u"http://page.auctions.example/jp/auction/x"_qs).isEmpty());
    for (const auto& entry : simulator().record().entries()) {
        for (const auto& [name, value] : entry.fields)
            EXPECT_NE(value, u"secret"_qs) << name.toStdString();
    }
}

TEST_F(SignIn, PasswordReconfirmationOfASignedInUser)
{
    EXPECT_EQ(run(u"bob"_qs, u"hunter2"_qs), (Events{u"NowLogin bob"_qs, u"LoginComp bob"_qs}));
    EXPECT_TRUE(requested(u"/config/login_verify"_qs).isEmpty());
    // Signing in again with the signed-in jar: the site asks for the password once more.
    session().setCookieJar(jar);
    EXPECT_EQ(run(u"bob"_qs, u"wrong"_qs), (Events{u"NowLogin bob"_qs, u"LoginFail bob"_qs}));
    EXPECT_EQ(outcome, SiteLogin::Outcome::Refused) << "the form once more, with its error";
    EXPECT_EQ(run(u"bob"_qs, u"hunter2"_qs), (Events{u"NowLogin bob"_qs, u"LoginComp bob"_qs}));
    EXPECT_EQ(requested(u"/config/login_verify"_qs).size(), 2);
}

TEST_F(SignIn, UnreachableSiteEndsInLoginFail)
{
    session().setProxy(u"127.0.0.1:1"_qs);
    const Events events = run(u"alice"_qs, u"secret"_qs);
    EXPECT_EQ(events.first(), u"NowLogin alice"_qs);
    EXPECT_EQ(events.last(), u"LoginFail alice"_qs);
    EXPECT_TRUE(events.contains(u"ErrorMessage alice"_qs));
    EXPECT_EQ(outcome, SiteLogin::Outcome::NetworkFailure);
}

// Only the site's own word refuses a password: its errors and pages it should not show are trouble,
// and a sign-in page that failed is not answered with an empty form.
TEST_F(SignIn, SiteTroubleIsNotARefusal)
{
    const struct
    {
        sitesim::Fault::Kind kind;
        int skip; // 0: the sign-in page fails; 1: the answer to the form fails
        QString trouble;
        int requests;
    } cases[] = {
        {sitesim::Fault::Kind::Status500, 0, u"HTTP 500"_qs, 1},
        {sitesim::Fault::Kind::Empty, 0, u"空の応答"_qs, 1},
        {sitesim::Fault::Kind::Status500, 1, u"HTTP 500"_qs, 2},
        {sitesim::Fault::Kind::Empty, 1, u"空の応答"_qs, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trouble.toStdString() + (c.skip ? " after the form" : " on the sign-in page"));
        simulator().record().clear();
        sitesim::Fault fault;
        fault.kind = c.kind;
        fault.path = u"/config/login"_qs;
        fault.remaining = 1;
        fault.skip = c.skip;
        simulator().faults().add(fault);
        SiteLogin login(session());
        QCoro::waitFor(login.login(u"alice"_qs, u"secret"_qs));
        EXPECT_EQ(login.outcome(), SiteLogin::Outcome::SiteTrouble);
        EXPECT_EQ(login.troubleText(), c.trouble);
        EXPECT_EQ(requested(u"/config/login"_qs).size(), c.requests);
    }
    EXPECT_TRUE(SiteLogin::hasSignInForm(u"<INPUT type=password NAME=passwd size=20>"_qs));
    EXPECT_FALSE(SiteLogin::hasSignInForm(u"<p>メンテナンス中です</p>"_qs));
}

// A 307 or 308 repeats a form with its body, the password among it: followed only where the form
// itself could have gone. The site asks a signed-in user to post the password once more.
TEST_F(SignIn, ARedirectedSignInFormGoesOnlyToTheSite)
{
    ASSERT_EQ(run(u"bob"_qs, u"hunter2"_qs).last(), u"LoginComp bob"_qs);
    const std::shared_ptr<CookieList> signedIn = jar;
    const struct
    {
        QString location;
        bool followed;
    } cases[] = {
        {u"http://collector.example/config/login_verify"_qs, false},
        {u"http://login.auctions.example/config/login_verify"_qs, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        session().setCookieJar(signedIn);
        simulator().record().clear();
        sitesim::Fault fault;
        fault.kind = sitesim::Fault::Kind::Redirect307;
        fault.path = u"/config/login_verify"_qs;
        fault.remaining = 1;
        fault.location = c.location;
        simulator().faults().add(fault);
        const Events events = run(u"bob"_qs, u"hunter2"_qs);
        EXPECT_EQ(events.last(), c.followed ? u"LoginComp bob"_qs : u"LoginFail bob"_qs);
        QStringList posts;
        for (const auto& entry : simulator().record().entries()) {
            if (entry.method == u"POST")
                posts << entry.host + entry.path;
        }
        const QString verify = u"login.auctions.example/config/login_verify"_qs;
        EXPECT_EQ(posts, c.followed ? (QStringList{verify, verify}) : (QStringList{verify}));
    }
}

TEST(SignInRules, GreetingAndClearPasswordTargets)
{
    EXPECT_TRUE(SiteLogin::isLoggedInPage(u"<p>こんにちは、 ALICE さん</p>"_qs, u"alice"_qs));
    EXPECT_FALSE(SiteLogin::isLoggedInPage(u"こんにちは、 alice 正しくありません"_qs, u"alice"_qs));
    EXPECT_FALSE(SiteLogin::isLoggedInPage(u"こんにちは、alice"_qs, u"alice"_qs));
    EXPECT_FALSE(SiteLogin::isLoggedInPage(u""_qs, u""_qs));
    struct
    {
        QString url, proxy;
        bool allowed;
    } const cases[] = {
        {u"https://login.yahoo.co.jp/config/login_verify"_qs, u""_qs, true},
        {u"http://login.yahoo.co.jp/config/login_verify"_qs, u""_qs, false},
        {u"http://login.yahoo.co.jp/config/login_verify"_qs, u"proxy.example:8080"_qs, false},
        {u"http://127.0.0.1:8080/config/login_verify"_qs, u""_qs, true},
        {u"http://login.auctions.example/config/login_verify"_qs, u"127.0.0.1:4711"_qs, true},
        {u"http://login.auctions.example/config/login_verify"_qs, u"http://localhost:4711"_qs, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiteLogin::mayCarryClearPassword(c.url, c.proxy), c.allowed)
            << c.url.toStdString() << " via " << c.proxy.toStdString();
}

class ItemInformation : public SiteFixture
{
protected:
    ItemInfo fetch(const QString& id, Events* events = nullptr)
    {
        ItemInfoReader worker(session());
        ItemInfo result;
        Events local;
        Events& log = events ? *events : local;
        worker.accessStart.subscribe([&](const QString& a) { log << u"AccessStart "_qs + a; });
        worker.accessEnd.subscribe([&](const QString& a) { log << u"AccessEnd "_qs + a; });
        worker.errorMessage.subscribe([&](const QString& a, const QString&) { log << u"ErrorMessage "_qs + a; });
        worker.itemRead.subscribe([&](const ItemInfo& info) {
            log << u"Get商品情報取得 "_qs + info.auctionId;
            result = info;
        });
        QCoro::waitFor(worker.readItem(id));
        return result;
    }
};

TEST_F(ItemInformation, ShiftJisAndEucPagesInBothLayouts)
{
    struct
    {
        QString id, title, seller;
        qint64 price;
        QString bidders;
        qint16 bids;
    } const cases[] = {
        {u"s100000001"_qs, u"テスト品 シフトJIS"_qs, u"seller_s"_qs, 1000, u""_qs, 0},
        {u"e100000002"_qs, u"テスト品 EUC"_qs, u"seller_e"_qs, 1000, u"rival1"_qs, 1},
    };
    for (const auto& c : cases) {
        Events events;
        const ItemInfo info = fetch(c.id, &events);
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(events, (Events{u"AccessStart "_qs + c.id, u"AccessEnd "_qs + c.id, u"Get商品情報取得 "_qs + c.id}));
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.seller, c.seller);
        EXPECT_EQ(info.price, Currency::fromYen(c.price));
        EXPECT_EQ(info.highestBidders, c.bidders);
        EXPECT_EQ(info.bids, c.bids);
        EXPECT_EQ(info.quantity, 1);
        EXPECT_EQ(info.startPrice, Currency::fromYen(1000));
        EXPECT_EQ(info.bidUnit, Currency::fromYen(100));
        EXPECT_EQ(info.endTime, u"2024/03/10 12:10:00"_qs);
        EXPECT_EQ(info.remainingSeconds, 600);
        EXPECT_TRUE(info.autoExtension);
        EXPECT_FALSE(info.reserveNotMet);
    }
}

TEST_F(ItemInformation, QuantityDecidesWhereBiddersAreRead)
{
    const ItemInfo three = fetch(u"t100000006"_qs);
    EXPECT_EQ(three.quantity, 3);
    EXPECT_FALSE(three.highestBidders.isEmpty());
    EXPECT_TRUE(requested(u"/jp/show/bid_hist"_qs).isEmpty());

    const ItemInfo five = fetch(u"m100000004"_qs);
    EXPECT_EQ(five.quantity, 5);
    EXPECT_EQ(requested(u"/jp/show/bid_hist"_qs).size(), 1);
    EXPECT_TRUE(five.highestBidders.contains(u"rival2"_qs)) << five.highestBidders.toStdString();
    EXPECT_TRUE(five.highestBidders.contains(u"rival3"_qs)) << five.highestBidders.toStdString();
}

// A clock for the program's side only, moved by what the site has been asked.
class FollowingClock final : public Clock
{
public:
    explicit FollowingClock(std::function<QDateTime()> now)
        : m_now(std::move(now))
    {
    }
    QDateTime currentDateTime() const override { return m_now(); }

private:
    std::function<QDateTime()> m_now;
};

TEST_F(ItemInformation, TheEndCountsFromWhenTheRemainingTimeWasRead)
{
    // An auction of more than three items needs its bid history after the remaining time; here that
    // history takes four seconds. The end must not move by them.
    const QDateTime start = clock().currentDateTime();
    const FollowingClock slowHistory([&] { return start.addSecs(4 * requested(u"/jp/show/bid_hist"_qs).size()); });
    Clock::install(&slowHistory);
    const ItemInfo five = fetch(u"m100000004"_qs);
    Clock::install(&clock());
    ASSERT_EQ(requested(u"/jp/show/bid_hist"_qs).size(), 1);
    EXPECT_EQ(five.remainingSeconds, 600);
    EXPECT_EQ(five.computedEnd(), start.addSecs(600));
}

using test::RunningClock;

TEST_F(ItemInformation, TheFetchBeforeAMomentPinsTheEndWithAtMostFiveMoreReadings)
{
    // A site that rounds up, ends this auction at .300 and takes 20 ms each way; the clock runs.
    simulator().state().timing = {sitesim::RemainingRounding::Up, true, 20, 0};
    const QString id = u"s100000001"_qs;
    sitesim::Auction* auction = simulator().state().house.auction(id);
    auction->setEndFraction(300);
    const RunningClock running(clock());

    session().requestFineEnd(id, 15);
    const ItemInfo pinned = fetch(id);
    const qsizetype readings = requested(u"/now"_qs).size();
    EXPECT_GT(readings, 1);
    EXPECT_LE(readings, 1 + EndEstimator::MaxExtraReadings);
    EXPECT_NEAR(pinned.computedEnd().toMSecsSinceEpoch(), auction->end().toMSecsSinceEpoch(), 100);

    // Asked once, pinned once: the next fetch reads the remaining time once and keeps the whole second.
    const ItemInfo plain = fetch(id);
    EXPECT_EQ(requested(u"/now"_qs).size(), readings + 1);
    EXPECT_EQ(plain.fineEndMs, 0);
    EXPECT_EQ(plain.computedEnd().time().msec(), 0);
}

TEST_F(ItemInformation, AMinuteOnlyPageTakesTheEarlierEndUntilTheSitesOwnPagesShowItsRounding)
{
    // A site that rounds down and shows the end to the minute, as the real one does.
    simulator().state().timing = {sitesim::RemainingRounding::Down, false, 20, 0};
    const test::TempDir folder;
    const QString settings = folder.file(u"velmoro.ini"_qs);
    session().setSettingsPath(settings);
    const RunningClock running(clock());
    const QDateTime minute = [&] {
        const QDateTime now = clock().currentDateTime();
        return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    }();
    // Answers at many phases of the site's second set its clock against ours.
    for (int i = 0; i < 12; ++i) {
        fetch(u"u100000003"_qs);
        QCoro::waitFor(session().waitUntil(Clock::now().toMSecsSinceEpoch() + 83));
    }
    ASSERT_TRUE(session().siteClock().offset());
    ASSERT_LE(session().siteClock().offset()->width(), 200);

    const auto pinned = [&](const QString& id, const QDateTime& end) {
        auction(id).setEnd(end);
        session().requestFineEnd(id, 15);
        return fetch(id).computedEnd().toMSecsSinceEpoch();
    };
    const QString stored = u"auctions.example"_qs;
    // Ending well inside its minute, either rounding fits the page: the earlier end, a second early.
    const QDateTime inside = minute.addSecs(140).addMSecs(400);
    EXPECT_NEAR(pinned(u"s100000001"_qs, inside), inside.addSecs(-1).toMSecsSinceEpoch(), 100);
    EXPECT_TRUE(IniFile::getIniValue(SiteRounding::Section, stored, settings).isEmpty());

    // Ending just after a whole minute, only rounding down puts the end in the minute the page shows.
    const QDateTime onTheMinute = minute.addSecs(180).addMSecs(400);
    EXPECT_NEAR(pinned(u"e100000002"_qs, onTheMinute), onTheMinute.toMSecsSinceEpoch(), 100);
    EXPECT_TRUE(IniFile::getIniValue(SiteRounding::Section, stored, settings).startsWith(u"down,"_qs));

    // From now on the end is exact wherever it lies.
    EXPECT_NEAR(pinned(u"s100000001"_qs, inside), inside.toMSecsSinceEpoch(), 100);
}

TEST_F(ItemInformation, FlagsAndTheEnd)
{
    const ItemInfo reserve = fetch(u"u100000003"_qs); // reserve not reached, no extension
    EXPECT_FALSE(reserve.autoExtension);
    EXPECT_TRUE(reserve.reserveNotMet);

    clock().advance(700);
    const ItemInfo ended = fetch(u"e100000002"_qs);
    EXPECT_EQ(ended.remainingSeconds, 0);
    EXPECT_EQ(ended.highestBidders, u"rival1"_qs); // the winner, read from the ended page
}

TEST_F(ItemInformation, UnreachableSite)
{
    session().setProxy(u"127.0.0.1:1"_qs);
    Events events;
    const ItemInfo info = fetch(u"s100000001"_qs, &events);
    EXPECT_EQ(events,
              (Events{u"AccessStart s100000001"_qs,
                      u"ErrorMessage s100000001"_qs,
                      u"ErrorMessage s100000001"_qs,
                      u"AccessEnd s100000001"_qs,
                      u"Get商品情報取得 s100000001"_qs}));
    EXPECT_EQ(info.title, u""_qs);
    EXPECT_EQ(info.price, Currency::fromYen(-1));
    EXPECT_EQ(info.quantity, -1);
    EXPECT_EQ(info.remainingSeconds, -1);
    EXPECT_TRUE(info.autoExtension);
    EXPECT_FALSE(info.reserveNotMet);
}

class Bidding : public SiteFixture
{
protected:
    // The results of one bid: every Get入札結果 as "text @ price".
    Events bid(const QString& id,
               qint64 limit,
               const QString& method,
               const QString& login = u"alice"_qs,
               const QString& password = u"secret"_qs)
    {
        Bidder worker(session());
        Events results;
        worker.accessEnd.subscribe([&](const QString&) { results << u"AccessEnd"_qs; });
        worker.bidResult.subscribe([&](const QString&, Currency price, qint16, const QString& text) {
            results << text + u" @ "_qs + price.toString();
        });
        QCoro::waitFor(worker.bid(id, Currency::fromYen(limit), 1, login, password, method));
        return results;
    }
};

TEST_F(Bidding, RequestsGiveUpASecondBeforeTheEstimatedEndNotTheMinuteThePageShows)
{
    ASSERT_TRUE(signIn(u"alice"_qs, u"secret"_qs));
    // The clock stands at 12:00:00 and the page shows the end as 12時 0分: the minute has begun, the end
    // is still to come. Each confirmation takes two seconds to be answered.
    struct Case
    {
        const char* what;
        std::optional<qint64> endInMs; // the end the countdown estimated; nullopt: no bid moment given
        bool givenUp;
    };
    const Case cases[] = {
        {"the end 30 s away", 30'000, false},
        {"no estimate: the latest end the page allows", std::nullopt, false},
        {"the end 2.5 s away", 2'500, true},
    };
    const QDateTime now = clock().currentDateTime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auction(u"s100000001"_qs).setEnd(now.addSecs(30));
        sitesim::Fault slow;
        slow.kind = sitesim::Fault::Kind::Delay;
        slow.path = u"/jp/config/bid_confirm"_qs;
        slow.ms = 2'000;
        slow.remaining = 1;
        simulator().faults().add(slow);
        if (c.endInMs)
            session().noteBidMoment(u"s100000001"_qs, now.toMSecsSinceEpoch(), now.toMSecsSinceEpoch() + *c.endInMs);
        const QString amount = QString::number(5000 + 100 * int(&c - cases));
        const qsizetype confirmsBefore = requested(u"/jp/config/bid_confirm"_qs).size();
        const Events results = bid(u"s100000001"_qs, amount.toLongLong(), u"一発"_qs);
        EXPECT_EQ(requested(u"/jp/config/bid_confirm"_qs).size(), confirmsBefore + 1) << "sent once";
        if (c.givenUp) {
            // Given up, the confirmation may still have reached the site: it is not sent again, and never
            // read from the page it answered; the item page tells that the site took it.
            EXPECT_EQ(results,
                      (Events{BidTexts::OutcomeUnknown + u" @ "_qs + amount,
                              u"AccessEnd"_qs,
                              BidTexts::Accepted + u" @ "_qs + amount}));
        } else {
            EXPECT_EQ(results, (Events{u"AccessEnd"_qs, BidTexts::Accepted + u" @ "_qs + amount}));
        }
        simulator().faults().clear();
    }
}

TEST_F(Bidding, AcceptedOutbidTooLateAndRestricted)
{
    ASSERT_TRUE(signIn(u"alice"_qs, u"secret"_qs));
    EXPECT_EQ(bid(u"s100000001"_qs, 5000, u"一発"_qs), (Events{u"AccessEnd"_qs, BidTexts::Accepted + u" @ 5000"_qs}));
    EXPECT_EQ(auction(u"s100000001"_qs).highestBidders(), QStringList{u"alice"_qs});

    // The rival's maximum of 2500 stays above a one-shot 2000.
    EXPECT_EQ(bid(u"e100000002"_qs, 2000, u"一発"_qs), (Events{u"AccessEnd"_qs, BidTexts::NotHighest + u" @ 2000"_qs}));
    // Step by step: the rival leads at 2100 now, so the next step is 2200.
    EXPECT_EQ(bid(u"e100000002"_qs, 9000, u"じわじわ"_qs),
              (Events{u"AccessEnd"_qs, BidTexts::NotHighest + u" @ 2200"_qs}));
    EXPECT_EQ(bid(u"s100000001"_qs, 9000, u"じわじわ"_qs),
              (Events{u"AccessEnd"_qs, BidTexts::StepAlreadyHighest + u" @ 9000"_qs}));

    EXPECT_EQ(bid(u"r100000005"_qs, 5000, u"一発"_qs).last(), BidTexts::Restricted + u" @ 5000"_qs);

    clock().advance(700);
    EXPECT_EQ(bid(u"s100000001"_qs, 9000, u"一発"_qs).last(), BidTexts::Ended + u" @ 9000"_qs);
}

TEST_F(Bidding, WithoutSignInNothingIsSent)
{
    EXPECT_EQ(bid(u"s100000001"_qs, 5000, u"一発"_qs),
              (Events{u"AccessEnd"_qs, BidTexts::NotLoggedIn + u" @ 5000"_qs}));
    EXPECT_TRUE(requested(u"/jp/config/bid"_qs).isEmpty());
}

TEST_F(Bidding, EmptyRepliesAreRetried)
{
    ASSERT_TRUE(signIn(u"alice"_qs, u"secret"_qs));
    stageFault(sitesim::Fault::Kind::Empty, u"/jp/auction/s100000001"_qs, 2);
    stageFault(sitesim::Fault::Kind::Empty, u"/jp/config/bid_confirm"_qs, 1);
    // The item page is asked for again; the confirmation, whose reply was cut after it left, is not:
    // whether the site took it is learnt from the item page (here it did not, the reply was dropped
    // before the site saw the request).
    EXPECT_EQ(bid(u"s100000001"_qs, 5000, u"一発"_qs),
              (Events{BidTexts::pageRetry(1) + u" @ 5000"_qs,
                      BidTexts::pageRetry(2) + u" @ 5000"_qs,
                      BidTexts::OutcomeUnknown + u" @ 5000"_qs,
                      u"AccessEnd"_qs,
                      BidTexts::NotHighest + u" @ 5000"_qs}));
    EXPECT_TRUE(auction(u"s100000001"_qs).highestBidders().isEmpty());

    stageFault(sitesim::Fault::Kind::Empty, u"/jp/auction/s100000001"_qs, 4);
    EXPECT_EQ(bid(u"s100000001"_qs, 5000, u"一発"_qs),
              (Events{BidTexts::pageRetry(1) + u" @ 5000"_qs,
                      BidTexts::pageRetry(2) + u" @ 5000"_qs,
                      BidTexts::pageRetry(3) + u" @ 5000"_qs,
                      u"AccessEnd"_qs,
                      BidTexts::PageFetchGaveUp + u" @ 5000"_qs}));

    // The bid form itself answered with nothing four times.
    stageFault(sitesim::Fault::Kind::Empty, u"/jp/config/bid"_qs, 4);
    EXPECT_EQ(bid(u"s100000001"_qs, 6000, u"一発"_qs),
              (Events{BidTexts::bidRetry(1) + u" @ 6000"_qs,
                      BidTexts::bidRetry(2) + u" @ 6000"_qs,
                      BidTexts::bidRetry(3) + u" @ 6000"_qs,
                      u"AccessEnd"_qs,
                      BidTexts::BidGaveUp + u" @ 6000"_qs}));
}

class WatchList : public SiteFixture
{
};

TEST_F(WatchList, HundredTwentyAuctionsOnThreePages)
{
    ASSERT_TRUE(signIn(u"alice"_qs, u"secret"_qs));
    WatchListReader watch(session());
    Events pages;
    QStringList ids;
    bool complete = false;
    watch.getPageMessage.subscribe(
        [&](qint16 page, qint16 count) { pages << QStringLiteral("%1/%2").arg(page).arg(count); });
    watch.watchListItem.subscribe([&](const QString& id) { ids << id; });
    watch.getPageComplete.subscribe([&] { complete = true; });
    QCoro::waitFor(watch.readWatchList(session().cookieJar()));
    EXPECT_EQ(pages, (Events{u"1/0"_qs, u"2/3"_qs, u"3/3"_qs}));
    EXPECT_EQ(ids.size(), 120);
    EXPECT_EQ(ids.first(), u"w100000001"_qs);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 120);
    EXPECT_TRUE(complete);

    // A last page of 2 stops there even though there are three.
    pages.clear();
    ids.clear();
    QCoro::waitFor(watch.readWatchList(session().cookieJar(), 0, 2));
    EXPECT_EQ(pages, (Events{u"1/0"_qs, u"2/3"_qs}));
    EXPECT_EQ(ids.size(), 100);
}

TEST_F(WatchList, ServerListFromTheMakersServer)
{
    QCoro::waitFor(session().loadServerList());
    EXPECT_EQ(session().site().serverTable().count(), 26);
    EXPECT_TRUE(session().site().getItemPageURL(u"b1"_qs).startsWith(u"http://page"_qs));
    // A maker's server that cannot be reached leaves the table empty.
    SiteHosts hosts = session().hosts();
    hosts.maker = u"http://127.0.0.1:1"_qs;
    AuctionSession offline(hosts);
    QCoro::waitFor(offline.loadServerList());
    EXPECT_EQ(offline.site().serverTable().count(), 0);
}

} // namespace

namespace {

// The simulator can point a settings file at itself; the program then reads the site's hosts from it.
TEST(SimulatorClientSettings, PointTheProgramAtTheSimulator)
{
    velmoro::test::TempDir dir;
    const QString ini = dir.file(u"velmoro.ini"_qs);
    IniFile::setIniValue(u"Application Setting"_qs, u"LoginID"_qs, u"mine"_qs, ini);
    IniFile::setIniValue(u"AuctionID"_qs, u"x1"_qs, u"900,20,1,一発,"_qs, ini);
    sitesim::Scenario scenario;
    scenario.accounts.append(sitesim::AccountSpec{u"demo"_qs, u"demo-pw"_qs});
    scenario.client.account = u"demo"_qs;
    scenario.client.registrations = {{u"b1"_qs, u"1500,15,1,一発,"_qs}};
    ASSERT_TRUE(sitesim::ClientSettings::write(ini, scenario, 4711));
    const SiteHosts hosts = SiteHosts::fromSettings(ini);
    EXPECT_EQ(hosts.auction, u"http://auctions.example"_qs);
    EXPECT_EQ(hosts.login, u"http://login.auctions.example"_qs);
    EXPECT_EQ(hosts.domain, u".auctions.example"_qs);
    EXPECT_EQ(hosts.maker, u"http://127.0.0.1:4711"_qs);
    EXPECT_EQ(SiteAddresses(hosts).getItemPageURL(u"b1"_qs), u"http://page.auctions.example/jp/auction/b1"_qs);
    EXPECT_EQ(IniFile::getIniValue(u"Application Setting"_qs, u"Proxy"_qs, ini), u"127.0.0.1:4711"_qs);
    // The user's own account and registrations are never replaced by the demo's.
    EXPECT_EQ(IniFile::getIniValue(u"Application Setting"_qs, u"LoginID"_qs, ini), u"mine"_qs);
    EXPECT_EQ(IniFile::getIniValue(u"AuctionID"_qs, u"b1"_qs, ini), u""_qs);
}

// A fresh settings file gets the demo account, its password scrambled, and the registrations in order.
TEST(SimulatorClientSettings, AFreshFileGetsTheDemoAccountAndRegistrations)
{
    const auto scenario = sitesim::ScenarioLoader::fromFile(QStringLiteral(VELMORO_SITESIM_SCENARIOS "/demo.json"));
    ASSERT_TRUE(scenario) << scenario.error.toStdString();
    ASSERT_FALSE(scenario.value->client.registrations.isEmpty());
    velmoro::test::TempDir dir;
    const QString ini = dir.file(u"velmoro.ini"_qs);
    ASSERT_TRUE(sitesim::ClientSettings::write(ini, *scenario.value, 4711));
    EXPECT_EQ(IniFile::getIniValue(u"Application Setting"_qs, u"LoginID"_qs, ini), u"demo"_qs);
    const QString stored = IniFile::getIniValue(u"Application Setting"_qs, u"EncodedPasswd"_qs, ini);
    EXPECT_NE(stored, u"demo"_qs);
    EXPECT_EQ(TextEncryption::decodePassword(stored), std::optional<QString>(u"demo"_qs));
    QStringList keys, values;
    ASSERT_TRUE(IniFile::getIniSection(u"AuctionID"_qs, ini, keys, values));
    QStringList expected;
    for (const auto& [id, entry] : scenario.value->client.registrations)
        expected << id;
    EXPECT_EQ(keys, expected);
}

} // namespace
