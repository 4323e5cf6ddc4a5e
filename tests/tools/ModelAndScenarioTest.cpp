/*
 * Tests the auction model and scenario loading without a server, then the control surface on a
 * running simulator through ControlApiTest. The Auction cases build a spec with single(), start it
 * at t0 and move it with placeBid and advanceTo. The loader cases feed faulty JSON and check the
 * error text. The control cases change auctions, accounts, site timing, the record and the whole
 * scenario at run time, and watch the effect through a SiteClient.
 */
#include "support/SimulatorFixture.h"

#include "tools/sitesim/Auction.h"
#include "tools/sitesim/ScenarioLoader.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTimeZone>

using namespace velmoro::sitesim;
using namespace velmoro::sitesim::test;

namespace {

// Start instant, in local time, of every Auction built here. The offsets below count from it.
const QDateTime t0(QDate(2024, 3, 10), QTime(12, 0, 0));

// One item starting at 1000 with a bid unit of 100, ending 600 s after the start. A reserve of 0
// acts as none.
AuctionSpec single(qint64 reserve = 0)
{
    AuctionSpec spec;
    spec.id = u"a1"_qs;
    spec.startPrice = 1000;
    spec.bidUnit = 100;
    spec.endsIn = 600;
    spec.reserve = reserve;
    return spec;
}

TEST(AuctionModel, ReserveDecidesWhetherAnyoneWins)
{
    struct Case
    {
        qint64 reserve;
        qint64 max;
        qint64 price;
        QStringList winners;
    };
    // With no reserve, the price stays at the start price. A maximum below the reserve leaves no
    // winner. A maximum above it raises the price to the reserve, 3000.
    const Case cases[] = {
        {0, 1500, 1000, {u"x"_qs}},
        {3000, 2500, 1000, {}},
        {3000, 3500, 3000, {u"x"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserve);
        Auction auction(single(c.reserve), t0);
        EXPECT_EQ(auction.placeBid(u"x"_qs, c.max, 1, t0), Auction::BidOutcome::Leading);
        EXPECT_EQ(auction.currentPrice(), c.price);
        EXPECT_TRUE(auction.winners().isEmpty());
        auction.advanceTo(t0.addSecs(600));
        EXPECT_TRUE(auction.closed());
        EXPECT_EQ(auction.winners(), c.winners);
        EXPECT_EQ(auction.placeBid(u"y"_qs, 9999, 1, t0.addSecs(601)), Auction::BidOutcome::Ended);
    }
}

TEST(AuctionModel, RivalsActInTimeOrderEvenWhenTimeJumps)
{
    AuctionSpec spec = single();
    // early bids at t0+100. closer bids 30 s before the end, at 570, which moves the end to 900.
    // tooLate is due at 10000, after the end, and never bids. The price is early's 1500 plus one
    // unit, 1600.
    spec.rivals = {{u"early"_qs, 1500, 1, 100, std::nullopt},
                   {u"closer"_qs, 2000, 1, std::nullopt, 30},
                   {u"tooLate"_qs, 9000, 1, 10000, std::nullopt}};
    Auction auction(spec, t0);
    // A single jump far past the end must still apply each rival at its own time and in order.
    auction.advanceTo(t0.addSecs(50000));
    ASSERT_EQ(auction.history().size(), 2);
    EXPECT_EQ(auction.history()[0].bidder, u"early"_qs);
    EXPECT_EQ(auction.history()[0].at, t0.addSecs(100));
    EXPECT_EQ(auction.history()[1].bidder, u"closer"_qs);
    EXPECT_EQ(auction.history()[1].at, t0.addSecs(570));
    EXPECT_EQ(auction.end(), t0.addSecs(900));
    EXPECT_EQ(auction.winners(), QStringList{u"closer"_qs});
    EXPECT_EQ(auction.currentPrice(), 1600);
}

TEST(AuctionModel, MultiItemAuctionFillsItsUnitsBeforeThePriceRises)
{
    AuctionSpec spec = single();
    spec.quantity = 3;
    Auction auction(spec, t0);
    // Two of three units are filled and one is left at the start price, so the minimum stays 1000.
    EXPECT_EQ(auction.placeBid(u"a"_qs, 1000, 2, t0), Auction::BidOutcome::Leading);
    EXPECT_EQ(auction.minimumBid(), 1000);
    // With all three units taken, the minimum rises one unit to 1100, though the price stays 1000.
    EXPECT_EQ(auction.placeBid(u"b"_qs, 1200, 1, t0), Auction::BidOutcome::Leading);
    EXPECT_EQ(auction.currentPrice(), 1000);
    EXPECT_EQ(auction.minimumBid(), 1100);
    EXPECT_EQ(auction.placeBid(u"c"_qs, 1000, 1, t0), Auction::BidOutcome::TooLow);
    // c's two units at 1100 displace a's two at 1000, leaving b and c.
    EXPECT_EQ(auction.placeBid(u"c"_qs, 1100, 2, t0), Auction::BidOutcome::Leading);
    EXPECT_EQ(auction.highestBidders(), (QStringList{u"b"_qs, u"c"_qs}));
    EXPECT_EQ(auction.placeBid(u"d"_qs, 5000, 4, t0), Auction::BidOutcome::BadQuantity);
}

TEST(AuctionModel, RemainingTimeRoundsAsTheSiteDoesAtAnyEndFraction)
{
    // The auction ends 600 s after t0 plus the fraction; the remaining time is read at t0 + at ms.
    struct Case
    {
        std::optional<int> fractionMs;
        RemainingRounding rounding;
        qint64 atMs;
        qint64 remaining;
    };
    // Worked example for fraction 700: the end is 600,700 ms after t0. At 599,699 ms, 1001 ms
    // remain, and rounding down gives 1. At 600,699 ms, 1 ms remains, and rounding up gives 1.
    // With nothing left, both give 0.
    const Case cases[] = {
        {std::nullopt, RemainingRounding::Down, 0, 600},
        {std::nullopt, RemainingRounding::Up, 0, 600},
        {std::nullopt, RemainingRounding::Down, 1, 599},
        {std::nullopt, RemainingRounding::Up, 1, 600},
        {300, RemainingRounding::Down, 300, 600},
        {300, RemainingRounding::Down, 301, 599},
        {300, RemainingRounding::Up, 301, 600},
        {300, RemainingRounding::Up, 1300, 599},
        {700, RemainingRounding::Down, 599'699, 1},
        {700, RemainingRounding::Down, 599'701, 0},
        {700, RemainingRounding::Up, 600'699, 1},
        {700, RemainingRounding::Up, 600'700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fractionMs.value_or(-1)
                                        << (c.rounding == RemainingRounding::Up ? " up " : " down ") << c.atMs);
        AuctionSpec spec = single();
        spec.endFractionMs = c.fractionMs;
        const Auction auction(spec, t0);
        EXPECT_EQ(auction.end(), t0.addSecs(600).addMSecs(c.fractionMs.value_or(0)));
        EXPECT_EQ(auction.remainingSeconds(t0.addMSecs(c.atMs), c.rounding), c.remaining);
    }
}

TEST(ScenarioLoader, MistakesInAScenarioAreReportedNotGuessed)
{
    struct Case
    {
        const char* json;
        const char* error;
    };
    // Each malformed scenario must fail, and its message must contain the listed phrase.
    const Case cases[] = {
        {"[1]", "JSON object"},
        {"{\"name\":", "JSON error"},
        {R"({"auction":[]})", "unknown key \"auction\""},
        {R"({"auctions":[{"id":"a","encoding":"latin1"}]})", "unknown encoding"},
        {R"({"auctions":[{"id":"a","markers":"div"}]})", "markers"},
        {R"({"auctions":[{"id":"a","count":3}]})", "needs a \"#\""},
        {R"({"auctions":[{"id":"a","endsIn":-4000}]})", "endsIn must come after"},
        {R"({"auctions":[{"id":"a"},{"id":"a"}]})", "given twice"},
        {R"({"auctions":[{"id":"a","rivals":[{"bidder":"r","max":5,"at":1,"beforeEnd":2}]}]})", "exactly one"},
        {R"({"accounts":[{"id":"x","watch":["nope"]}]})", "unknown auction nope"},
        {R"({"faults":[{"kind":"meteor"}]})", "unknown fault kind"},
        {R"({"update":{"releases":[{"program":"A"}]}})", "needs a version"},
        {R"({"site":{"remainingRounding":"sideways"}})", "remainingRounding"},
        {R"({"site":{"oneWayDelayMs":-5}})", "oneWayDelayMs"},
        {R"({"site":{"tempo":1}})", "unknown key \"tempo\""},
        {R"({"auctions":[{"id":"a","endFractionMs":1000}]})", "endFractionMs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto parsed = ScenarioLoader::fromJson(c.json);
        EXPECT_FALSE(parsed);
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.error))) << parsed.error.toStdString();
    }
}

TEST(ScenarioLoader, DemoScenarioEndsItsAuctionsWithinTenMinutes)
{
    const auto demo = ScenarioLoader::fromFile(QStringLiteral(VELMORO_SITESIM_SCENARIOS "/demo.json"));
    ASSERT_TRUE(demo) << demo.error.toStdString();
    int shown = 0;
    for (const AuctionSpec& spec : demo.value->auctions) {
        // Auctions whose id starts with w are skipped. Every other one must end between 2 and 10
        // minutes after the start.
        if (spec.id.startsWith(u'w'))
            continue;
        ++shown;
        EXPECT_GE(spec.endsIn, 120) << spec.id.toStdString();
        EXPECT_LE(spec.endsIn, 600) << spec.id.toStdString();
    }
    EXPECT_GE(shown, 5);
    EXPECT_EQ(demo.value->accounts.first().watch.size(), 122);
}

class ControlApiTest : public SimulatorFixture
{
protected:
    void SetUp() override { start(); }
};

TEST_F(ControlApiTest, StateListsHostsAccountsAndAuctions)
{
    const QJsonObject state = control("GET", u"/state"_qs);
    EXPECT_EQ(state.value(u"scenario").toString(), u"test-site"_qs);
    EXPECT_EQ(state.value(u"now").toObject().value(u"text").toString(), u"2024/03/10 12:00:00"_qs);
    EXPECT_EQ(state.value(u"hosts").toObject().value(u"login").toString(), u"login.auctions.example"_qs);
    EXPECT_EQ(state.value(u"accounts").toArray().size(), 3);
    EXPECT_EQ(state.value(u"auctions").toArray().size(), 126);
}

TEST_F(ControlApiTest, ChangesValuesAtRunTime)
{
    // The reply shows the changed auction, and /now reports the new remaining time at once.
    QJsonObject changed
        = control("POST", u"/auctions/s100000001"_qs, R"({"endsIn":30,"autoExtend":false,"reserve":7000})");
    EXPECT_EQ(changed.value(u"remainingSeconds").toInt(), 30);
    EXPECT_FALSE(changed.value(u"autoExtend").toBool());
    EXPECT_EQ(changed.value(u"reserve").toInt(), 7000);
    EXPECT_EQ(client().get(u"http://page.auctions.example/now?s100000001"_qs).response.body, "30");

    // An unknown key gives 400, an unknown auction 404, and a body that is not JSON 400. Each
    // error arrives as a status field in the reply.
    EXPECT_EQ(control("POST", u"/auctions/s100000001"_qs, R"({"colour":"red"})").value(u"status").toInt(), 400);
    EXPECT_EQ(control("POST", u"/auctions/nosuch"_qs, R"({"endsIn":1})").value(u"status").toInt(), 404);
    EXPECT_EQ(control("POST", u"/auctions/s100000001"_qs, "not json").value(u"status").toInt(), 400);

    // With reconfirm off, a signed-in bob who visits the login page no longer gets the
    // re-confirmation page.
    EXPECT_FALSE(control("POST", u"/accounts/bob"_qs, R"({"reconfirm":false})").value(u"reconfirm").toBool());
    SiteClient site = client();
    site.signIn(u"bob"_qs, u"hunter2"_qs);
    EXPECT_FALSE(site.get(u"http://login.auctions.example/config/login"_qs).text.contains(u"パスワードの再確認"_qs));
}

TEST_F(ControlApiTest, SiteTimingSwitchesRoundingEndSecondsAndDelay)
{
    SiteClient site = client();
    const QString now = u"http://page.auctions.example/now?s100000001"_qs;
    // The auction ends 600 s after the start; 400 ms in, down says 599 and up 600.
    clock().set(startTime().addMSecs(400));
    EXPECT_EQ(site.get(now).response.body, "599");
    // Until switched, the item page shows the end to the minute, as the real site does; every answer
    // carries the instant it was handled.
    const Page minuteOnly = site.get(u"http://page.auctions.example/jp/auction/s100000001"_qs);
    EXPECT_TRUE(minuteOnly.text.contains(u"終了日時"_qs));
    EXPECT_FALSE(minuteOnly.text.contains(u"秒"_qs));
    // The Date header must be the clock's current instant formatted by httpDate, in the GMT form
    // checked next.
    EXPECT_EQ(minuteOnly.response.header("Date"), Simulator::httpDate(clock().currentDateTime()));
    EXPECT_EQ(Simulator::httpDate(QDateTime(QDate(2027, 1, 15), QTime(8, 0, 7), QTimeZone::utc())),
              "Fri, 15 Jan 2027 08:00:07 GMT");
    QJsonObject timing = control("POST", u"/site"_qs, R"({"remainingRounding":"up","endSeconds":true})");
    EXPECT_EQ(timing.value(u"remainingRounding").toString(), u"up"_qs);
    EXPECT_EQ(site.get(now).response.body, "600");

    // A fraction moves the end within its second; the item page shows the second the end lies in.
    const QJsonObject moved = control("POST", u"/auctions/s100000001"_qs, R"({"endsIn":20,"endFractionMs":700})");
    EXPECT_EQ(moved.value(u"endFractionMs").toInt(), 700);
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(moved.value(u"end").toObject().value(u"ms").toInteger());
    EXPECT_EQ(end.time().msec(), 700);
    EXPECT_EQ(end, startTime().addSecs(21).addMSecs(700)) << "the next whole second after 20 s, plus the fraction";
    const QString page = site.get(u"http://page.auctions.example/jp/auction/s100000001"_qs).text;
    EXPECT_TRUE(
        page.contains(u"%1分 %2秒"_qs.arg(end.time().minute()).arg(end.time().second(), 2, 10, QLatin1Char('0'))));
    // 1001 ms before the end, rounding up gives 2 and rounding down gives 1.
    clock().set(end.addMSecs(-1001));
    EXPECT_EQ(site.get(now).response.body, "2");
    control("POST", u"/site"_qs, R"({"remainingRounding":"down"})");
    EXPECT_EQ(site.get(now).response.body, "1");

    EXPECT_EQ(control("POST", u"/site"_qs, R"({"remainingRounding":"sideways"})").value(u"status").toInt(), 400);

    // Each way delayed: the answer takes at least the round trip, and the control surface none of it.
    control("POST", u"/site"_qs, R"({"oneWayDelayMs":150})");
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(site.get(now).status(), 200);
    // 150 ms each way means at least 300 ms for the round trip. The control request must finish in
    // under 150 ms, so it is not delayed.
    EXPECT_GE(took.elapsed(), 300);
    took.restart();
    EXPECT_EQ(control("GET", u"/site"_qs).value(u"oneWayDelayMs").toInt(), 150);
    EXPECT_LT(took.elapsed(), 150);
}

TEST_F(ControlApiTest, RecordCanBeReadFromASequenceNumberAndCleared)
{
    SiteClient site = client();
    site.get(u"http://page.auctions.example/now?s100000001"_qs);
    clock().advance(2);
    site.get(u"http://page.auctions.example/now?e100000002"_qs);
    const QJsonObject all = control("GET", u"/record"_qs);
    ASSERT_EQ(all.value(u"entries").toArray().size(), 2);
    const QJsonObject second = all.value(u"entries").toArray().at(1).toObject();
    // The clock moved 2 s between the requests, so the ms stamps differ by 2000 and the second
    // entry reads 12:00:02.000.
    EXPECT_EQ(second.value(u"ms").toInteger()
                  - all.value(u"entries").toArray().at(0).toObject().value(u"ms").toInteger(),
              2000);
    EXPECT_EQ(second.value(u"time").toString(), u"2024-03-10T12:00:02.000"_qs);
    const qint64 first = all.value(u"entries").toArray().at(0).toObject().value(u"seq").toInteger();
    // since=first returns only the entries after that sequence number, here just the second.
    EXPECT_EQ(control("GET", u"/record?since="_qs + QString::number(first)).value(u"entries").toArray().size(), 1);
    EXPECT_EQ(control("POST", u"/record/clear"_qs).value(u"cleared").toInt(), 2);
    EXPECT_TRUE(control("GET", u"/record"_qs).value(u"entries").toArray().isEmpty());
}

TEST_F(ControlApiTest, AScenarioCanBeLoadedWhileRunning)
{
    const QJsonObject loaded = control("POST",
                                       u"/scenario"_qs,
                                       R"({"name":"tiny","auctions":[{"id":"z1","endsIn":60}],)"
                                       R"("faults":[{"kind":"status500","path":"/jp/auction/"}]})");
    // Loading replaces both auctions and faults. The state then lists one of each, z1 counts down
    // from 60, and its item page hits the staged 500.
    EXPECT_EQ(loaded.value(u"loaded").toString(), u"tiny"_qs);
    const QJsonObject state = control("GET", u"/state"_qs);
    EXPECT_EQ(state.value(u"auctions").toArray().size(), 1);
    EXPECT_EQ(state.value(u"faults").toArray().size(), 1);
    EXPECT_EQ(client().get(u"http://page.auctions.example/now?z1"_qs).response.body, "60");
    EXPECT_EQ(client().get(u"http://page.auctions.example/jp/auction/z1"_qs).status(), 500);
    // A scenario whose auction has an empty id is refused with 400.
    EXPECT_EQ(control("POST", u"/scenario"_qs, R"({"auctions":[{"id":""}]})").value(u"status").toInt(), 400);
}

} // namespace
