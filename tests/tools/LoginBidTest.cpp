/*
 * Drives sign-in, password re-confirmation, bidding and the watch list through a SiteClient
 * against the running simulator. Each outcome is checked three ways: the page text, the auction
 * state from auctionState, and the request record from the control surface. Simulated time is
 * moved with clock() to reach the last minutes of an auction or its end. Pages are read with
 * MarkerReader, and the markers are the site's own texts, such as the greeting こんにちは、, the refusal
 * 正しくありません and the acceptance 入札を受け付けました.
 */
#include "MarkerReader.h"
#include "support/SimulatorFixture.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace velmoro::sitesim;
using namespace velmoro::sitesim::test;

namespace {

// Login page with .src and .done query parameters. It is fetched directly when a test needs a
// challenge or the re-confirmation form.
const QString loginUrl = u"http://login.auctions.example/config/login?.src=auc&.done=http://auctions.example/jp"_qs;

class LoginBidTest : public SimulatorFixture
{
protected:
    void SetUp() override { start(); }

    // Returns the client holding the session cookies. A failed sign-in is only an EXPECT failure,
    // so the test goes on and its later checks fail too.
    SiteClient signedIn(const QString& id, const QString& password)
    {
        SiteClient site = client();
        EXPECT_TRUE(site.signIn(id, password).text.contains(u"こんにちは、 "_qs + id));
        return site;
    }
    qint64 price(const QString& id) { return auctionState(id).value(u"price").toInteger(); }
    // End time in the site's text form, such as 2024/03/10 12:15:00.
    QString end(const QString& id) { return auctionState(id).value(u"end").toObject().value(u"text").toString(); }
};

TEST_F(LoginBidTest, ChallengeLoginAcceptsTheRightResponseOnly)
{
    struct Case
    {
        const char* name;
        QString id;
        QString password;
        bool accepted;
    };
    // The wrong password differs only in letter case, so the check is case-sensitive. An unknown
    // ID is refused with the same message.
    const Case cases[] = {
        {"right password", u"alice"_qs, u"secret"_qs, true},
        {"wrong password", u"alice"_qs, u"Secret"_qs, false},
        {"unknown ID", u"mallory"_qs, u"secret"_qs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SiteClient site = client();
        const Page page = site.signIn(c.id, c.password);
        EXPECT_EQ(page.text.contains(u"こんにちは、 "_qs + c.id), c.accepted);
        EXPECT_EQ(page.text.contains(u"正しくありません"_qs), !c.accepted);
        // The Y cookie is set only on success. The accepted case also needs exactly two Set-Cookie
        // headers, each for path / on the .auctions.example domain.
        EXPECT_EQ(!site.cookie(u"Y"_qs).isEmpty(), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(site.lastSetCookies().size(), 2);
            for (const QByteArray& setCookie : site.lastSetCookies())
                EXPECT_TRUE(setCookie.endsWith("; path=/; domain=.auctions.example")) << setCookie.toStdString();
        }
    }
}

TEST_F(LoginBidTest, EveryVisitGetsAFreshChallengeThatWorksOnce)
{
    SiteClient site = client();
    const Page first = site.get(loginUrl);
    const QString challenge = first.input(u".challenge"_qs);
    EXPECT_FALSE(challenge.isEmpty());
    EXPECT_NE(site.get(loginUrl).input(u".challenge"_qs), challenge);

    // Logs in by GET with the first challenge. The same URL sent again must be refused, so a
    // challenge works only once.
    const QString query = u"http://login.auctions.example/config/login?.challenge="_qs + challenge
        + u"&login=alice&passwd="_qs + SiteClient::md5Response(u"secret"_qs, challenge);
    EXPECT_TRUE(site.get(query).text.contains(u"こんにちは、 alice"_qs));
    EXPECT_TRUE(site.get(query).text.contains(u"正しくありません"_qs));
}

TEST_F(LoginBidTest, ChallengeResponseIsMd5OfTheHexDigestFollowedByTheChallenge)
{
    // MD5("secret") = 5ebe2294ecd0e0f08eab7690d2a6ee69; MD5 of that followed by "abc", worked out apart.
    EXPECT_EQ(SessionStore::challengeResponse(u"secret"_qs, u"abc"_qs), u"9a1cc4c6f07c9a848490cad7fa06dfc4"_qs);
    // Server and client must derive the same response from the same inputs, or every login and bid
    // in these tests would be refused.
    EXPECT_EQ(SiteClient::md5Response(u"secret"_qs, u"abc"_qs), u"9a1cc4c6f07c9a848490cad7fa06dfc4"_qs);
}

TEST_F(LoginBidTest, ASignedInVisitorIsAskedToConfirmThePassword)
{
    SiteClient site = signedIn(u"bob"_qs, u"hunter2"_qs);
    const Page ask = site.get(loginUrl);
    ASSERT_TRUE(ask.text.contains(u"パスワードの再確認"_qs));
    const QString action = ask.formAction(1);

    const Page wrong = site.post(
        action, {{u".done"_qs, ask.input(u".done"_qs)}, {u"login"_qs, u"bob"_qs}, {u"passwd"_qs, u"nope"_qs}});
    EXPECT_TRUE(wrong.text.contains(u"正しくありません"_qs));
    const Page jump = site.post(
        action, {{u".done"_qs, ask.input(u".done"_qs)}, {u"login"_qs, u"bob"_qs}, {u"passwd"_qs, u"hunter2"_qs}});
    EXPECT_TRUE(jump.text.contains(u"へジャンプしようとしています"_qs));
    EXPECT_TRUE(site.get(u"http://auctions.example/jp"_qs).text.contains(u"こんにちは、 bob さん"_qs));

    // The record is filtered by path. Both posts are there, and each shows RequestRecord::Mask in
    // place of the password.
    const QJsonArray entries = control("GET", u"/record?path=/config/login_verify"_qs).value(u"entries").toArray();
    ASSERT_EQ(entries.size(), 2);
    for (const QJsonValue& entry : entries)
        EXPECT_EQ(entry.toObject().value(u"fields").toObject().value(u"passwd").toString(), RequestRecord::Mask);
}

TEST_F(LoginBidTest, LogoutEndsTheSession)
{
    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    // logout=1 on the login host must clear the Y cookie and drop the greeting from the top page.
    site.get(u"http://login.auctions.example/config/login?.lg=jp&logout=1"_qs);
    EXPECT_TRUE(site.cookie(u"Y"_qs).isEmpty());
    EXPECT_FALSE(site.get(u"http://auctions.example/jp"_qs).text.contains(u"こんにちは、"_qs));
}

TEST_F(LoginBidTest, ItemPageShowsTheSignedInMarksAndTheBidForm)
{
    SiteClient guest = client();
    const Page anonymous = guest.get(u"http://page.auctions.example/jp/auction/s100000001"_qs);
    EXPECT_FALSE(anonymous.text.contains(u"こんにちは、"_qs));
    EXPECT_TRUE(anonymous.input(u"login"_qs).isEmpty());

    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    // Signed-in item pages carry the login ID and a 24-character challenge. The bid form's index
    // differs by item: 2 for s100000001 and 1 for e100000002.
    for (const auto& [id, bidForm] : {std::pair{u"s100000001"_qs, 2}, std::pair{u"e100000002"_qs, 1}}) {
        SCOPED_TRACE(id.toStdString());
        const Page page = site.get(u"http://page.auctions.example/jp/auction/"_qs + id);
        EXPECT_TRUE(page.text.contains(u"こんにちは、"_qs));
        EXPECT_TRUE(page.text.contains(u"alice さん"_qs));
        EXPECT_EQ(page.input(u"login"_qs), u"alice"_qs);
        EXPECT_EQ(page.input(u".challenge"_qs).size(), 24);
        EXPECT_TRUE(page.formAction(bidForm).endsWith(u"/jp/config/bid"_qs));
    }
}

TEST_F(LoginBidTest, ABidIsConfirmedAndAccepted)
{
    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    // alice is the only bidder, so her maximum of 1500 stays hidden and the price stays at the
    // start price of 1000.
    const Page answer = site.bid(u"s100000001"_qs, 1500, u"secret"_qs);
    EXPECT_TRUE(answer.text.contains(u"入札を受け付けました"_qs));
    EXPECT_FALSE(answer.text.contains(u"申し訳ありません。"_qs));
    EXPECT_EQ(price(u"s100000001"_qs), 1000);
    const Page page = site.get(u"http://page.auctions.example/jp/auction/s100000001"_qs);
    EXPECT_EQ(
        MarkerReader::userNames(MarkerReader::cutout(page.text, u"最高額入札者：</FONT>"_qs, u"</SMALL></TD>"_qs)),
        QStringList{u"alice"_qs});

    // The path filter returns both the bid post and the confirmation post, so it matches by
    // prefix. The confirmation carries Partial=1 and a comment field, is stamped with the unmoved
    // start time and sent cookies T and Y. The first post's password is masked.
    const QJsonArray posts = control("GET", u"/record?path=/jp/config/bid"_qs).value(u"entries").toArray();
    ASSERT_EQ(posts.size(), 2);
    const QJsonObject confirm = posts.at(1).toObject();
    EXPECT_EQ(confirm.value(u"path").toString(), u"/jp/config/bid_confirm"_qs);
    EXPECT_EQ(confirm.value(u"fields").toObject().value(u"Partial").toString(), u"1"_qs);
    EXPECT_TRUE(confirm.value(u"fields").toObject().contains(u"comment"));
    EXPECT_EQ(confirm.value(u"ms").toInteger(), startTime().toMSecsSinceEpoch());
    EXPECT_EQ(confirm.value(u"cookies").toArray(), (QJsonArray{u"T"_qs, u"Y"_qs}));
    EXPECT_EQ(posts.at(0).toObject().value(u"fields").toObject().value(u"passwd").toString(), RequestRecord::Mask);
}

TEST_F(LoginBidTest, ABidWithAWrongChallengeResponseIsRefused)
{
    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    const Page answer = site.bid(u"s100000001"_qs, 1500, u"not-the-password"_qs);
    // A wrong response yields no confirmation form, and the auction counts no bid.
    EXPECT_TRUE(answer.formAction(1).isEmpty());
    EXPECT_FALSE(answer.text.contains(u"入札を受け付けました"_qs));
    EXPECT_EQ(auctionState(u"s100000001"_qs).value(u"bidCount").toInt(), 0);
}

TEST_F(LoginBidTest, ProxyBiddingAgainstARival)
{
    // rival1 holds a maximum of 2,500 from before the start; the price shows the start price.
    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    EXPECT_EQ(price(u"e100000002"_qs), 1000);

    struct Step
    {
        qint64 bid;
        bool accepted;
        qint64 price;
        QString leader;
    };
    // The numbers imply a bid unit of 100. alice's 1100 against rival1's 2500 gives 1100 + 100 =
    // 1200, and her 4000 gives 2500 + 100 = 2600.
    const Step steps[] = {
        {1100, false, 1200, u"rival1"_qs}, // outbid at once: second maximum plus one unit
        {2500, false, 2500, u"rival1"_qs}, // a tie goes to the earlier bid
        {2550, false, 2500, u"rival1"_qs}, // below the next unit: refused
        {4000, true, 2600, u"alice"_qs}, // now alice leads, one unit above the rival
        {4100, true, 2600, u"alice"_qs}, // raising her own maximum does not raise the price
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bid);
        const Page answer = site.bid(u"e100000002"_qs, step.bid, u"secret"_qs);
        EXPECT_EQ(answer.charset, "EUC-JP");
        EXPECT_EQ(answer.text.contains(u"入札を受け付けました"_qs), step.accepted);
        EXPECT_EQ(answer.text.contains(u"申し訳ありません。"_qs), !step.accepted);
        EXPECT_EQ(price(u"e100000002"_qs), step.price);
        EXPECT_EQ(auctionState(u"e100000002"_qs).value(u"highestBidders").toArray(), QJsonArray{step.leader});
    }
}

TEST_F(LoginBidTest, ABidInTheLastFiveMinutesMovesTheEndFiveMinutesLater)
{
    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    struct Case
    {
        QString id;
        qint64 secondsBefore;
        bool extends;
    };
    // 301 s before the end lies outside the last five minutes and 299 s lies inside. u100000003
    // has extension off, so even a bid 60 s before its end moves nothing.
    const Case cases[] = {
        {u"s100000001"_qs, 301, false},
        {u"s100000001"_qs, 299, true},
        {u"u100000003"_qs, 60, false}, // automatic extension is off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.id + u" " + QString::number(c.secondsBefore)).toStdString());
        // The end is read afresh for each case, since an earlier case may have moved it.
        const QDateTime before
            = QDateTime::fromMSecsSinceEpoch(auctionState(c.id).value(u"end").toObject().value(u"ms").toInteger());
        // For example, with the end at 12:10:00 and 299 s, the clock goes to 12:05:01. The bid
        // moves the end to 12:15:00, and /now answers 299 + 300 = 599.
        clock().set(before.addSecs(-c.secondsBefore));
        // Bidding the minimumBid reported by state keeps the bid valid at whatever price earlier
        // cases left.
        const qint64 minimum = auctionState(c.id).value(u"minimumBid").toInteger();
        EXPECT_TRUE(site.bid(c.id, minimum, u"secret"_qs).text.contains(u"入札を受け付けました"_qs));
        const qint64 remaining = site.get(u"http://page.auctions.example/now?"_qs + c.id).response.body.toLongLong();
        EXPECT_EQ(remaining, c.extends ? c.secondsBefore + 300 : c.secondsBefore);
        // The clock returns to the start so that the next case begins from the scenario's start
        // time.
        clock().set(startTime());
    }
}

TEST_F(LoginBidTest, ARivalBeforeTheEndForcesStepBiddingAcrossExtensions)
{
    // Adds a rival who bids up to 3000, 60 s before whatever the end is at that time.
    control("POST", u"/auctions/s100000001"_qs, R"({"rival":{"bidder":"late","beforeEnd":60,"max":3000}})");
    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    // At 510 s the clock is 90 s before the original end of 12:10:00, inside the last five
    // minutes, so alice's bid moves the end to 12:15:00.
    clock().advance(600 - 90);
    EXPECT_TRUE(site.bid(u"s100000001"_qs, 1000, u"secret"_qs).text.contains(u"入札を受け付けました"_qs));
    EXPECT_EQ(end(u"s100000001"_qs), u"2024/03/10 12:15:00"_qs);
    // The rival wakes 60 s before the moved end, outbids and moves it again.
    clock().advance(329);
    EXPECT_EQ(auctionState(u"s100000001"_qs).value(u"highestBidders").toArray(), QJsonArray{u"alice"_qs});
    clock().advance(1);
    EXPECT_EQ(auctionState(u"s100000001"_qs).value(u"highestBidders").toArray(), QJsonArray{u"late"_qs});
    EXPECT_EQ(end(u"s100000001"_qs), u"2024/03/10 12:20:00"_qs);
    // The price is alice's 1000 plus one unit. The count includes both moves of the end.
    EXPECT_EQ(price(u"s100000001"_qs), 1100);
    EXPECT_EQ(auctionState(u"s100000001"_qs).value(u"extensions").toInt(), 2);
}

TEST_F(LoginBidTest, AnEndedAuctionShowsItsWinnersAndRefusesBids)
{
    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    // 3000 beats rival1's maximum of 2500, so alice leads when the auction ends.
    ASSERT_TRUE(site.bid(u"e100000002"_qs, 3000, u"secret"_qs).text.contains(u"入札を受け付けました"_qs));
    // This page is kept from before the end so that its bid form can be sent afterwards.
    const Page open = site.get(u"http://page.auctions.example/jp/auction/e100000002"_qs);
    clock().advance(3600);

    const Page ended = site.get(u"http://page.auctions.example/jp/auction/e100000002"_qs);
    EXPECT_EQ(MarkerReader::userNames(MarkerReader::cutout(ended.text, u"落札者：</TD>"_qs, u"</TD>"_qs)),
              QStringList{u"alice"_qs});
    EXPECT_FALSE(ended.text.contains(u"最高額入札者："_qs));
    EXPECT_TRUE(ended.text.contains(u"このオークションは既に終了しています。"_qs));
    EXPECT_TRUE(ended.input(u"login"_qs).isEmpty());
    EXPECT_EQ(site.get(u"http://page.auctions.example/now?e100000002"_qs).response.body, "0");

    // A bid form fetched before the end and sent after it.
    const Page late = site.post(open.formAction(1),
                                {{u"ItemID"_qs, u"e100000002"_qs},
                                 {u".challenge"_qs, open.input(u".challenge"_qs)},
                                 {u"login"_qs, u"alice"_qs},
                                 {u"Bid"_qs, u"5000"_qs},
                                 {u"passwd"_qs, SiteClient::md5Response(u"secret"_qs, open.input(u".challenge"_qs))}},
                                PageEncoding::EucJp);
    // The challenge and its response come from the page fetched while the auction was open, so
    // only the end can explain the refusal. The winners stay unchanged.
    EXPECT_TRUE(late.text.contains(u"このオークションは既に終了しています。"_qs));
    EXPECT_EQ(auctionState(u"e100000002"_qs).value(u"winners").toArray(), QJsonArray{u"alice"_qs});
}

TEST_F(LoginBidTest, WinnersOfAMultiItemAuctionAreMarkedInTheHistory)
{
    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    // The last argument asks for 2 of the items at 400 each.
    ASSERT_TRUE(site.bid(u"m100000004"_qs, 400, u"secret"_qs, 2).text.contains(u"入札を受け付けました"_qs));
    clock().advance(3600);
    const Page history = site.get(u"http://page.auctions.example/jp/show/bid_hist?aID=m100000004"_qs);
    QStringList winners;
    // The history is taken from the top-level table holding the last-manual-bid-time header. Each
    // row's first cell names a bidder, and winning rows carry （落札者） with the ID cut from the user
    // link up to "?".
    for (const QString& row : MarkerReader::elements(
             MarkerReader::cutTable(history.text, u"最終手動入札時刻"_qs, 1), u"<tr"_qs, u"</tr>"_qs)) {
        const QString cell = MarkerReader::elements(row, u"<td"_qs, u"</td>"_qs).value(0);
        if (cell.contains(u"（落札者）"_qs))
            winners.append(MarkerReader::cutout(cell, u".auctions.example/jp/user/"_qs, u"?"_qs));
    }
    // Five items: alice 2 at 400, rival3 2 at 350, rival2 the last one at 320.
    EXPECT_EQ(winners, (QStringList{u"alice"_qs, u"rival3"_qs, u"rival2"_qs}));
}

TEST_F(LoginBidTest, RestrictedBiddersAreTurnedAwayAtTheConfirmation)
{
    struct Case
    {
        QString id;
        QString password;
        QString auction;
        QString text;
    };
    // One seller-set restriction and one account without bidding rights. Both are stopped at the
    // confirmation with their own message, and no bid is counted.
    const Case cases[] = {
        {u"alice"_qs, u"secret"_qs, u"r100000005"_qs, u"出品者により入札制限"_qs},
        {u"carol"_qs, u"carol-pw"_qs, u"s100000001"_qs, u"入札の権限がありません"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        SiteClient site = signedIn(c.id, c.password);
        const Page answer = site.bid(c.auction, 5000, c.password);
        EXPECT_TRUE(answer.text.contains(c.text));
        EXPECT_FALSE(answer.text.contains(u"入札を受け付けました"_qs));
        EXPECT_EQ(auctionState(c.auction).value(u"bidCount").toInt(), 0);
    }
}

TEST_F(LoginBidTest, WatchListOf120ComesInThreePagesOf50)
{
    SiteClient site = signedIn(u"alice"_qs, u"secret"_qs);
    const QRegularExpression valueCell(u"value=([^>]*)>"_qs);
    QStringList all;
    // Pages of 50, 50 and 20 rows. A fourth page still shows the total of 120 but lists no rows.
    const int expectedRows[] = {50, 50, 20, 0};
    for (int pageNumber = 1; pageNumber <= 4; ++pageNumber) {
        SCOPED_TRACE(pageNumber);
        const Page page = site.get(
            u"http://auctions.example/jp/show/mystatus?apg=%1&s1=end&o1=a&select=watchlist&watchclosed=0&myaucpic=false"_qs
                .arg(pageNumber));
        EXPECT_EQ(MarkerReader::field(page.text, u"（合計："_qs, u"件）"_qs), u"120"_qs);
        QString text = page.text;
        // Line breaks are removed and &nbsp; is turned into spaces first, so the IDs cut out
        // between value= and > carry neither.
        text.remove(u'\r').remove(u'\n').replace(u"&nbsp;"_qs, u" "_qs);
        // The listing is the depth-4 table that contains the current-price header.
        const QString table = MarkerReader::cutTable(text, u"現在価格"_qs, 4);
        ASSERT_FALSE(table.isEmpty());
        QStringList ids;
        for (const QString& row : MarkerReader::elements(table, u"<tr"_qs, u"</tr>"_qs)) {
            const QString id = MarkerReader::cutout(
                MarkerReader::elements(row, u"<td"_qs, u"</td>"_qs).value(0), u"value="_qs, u">"_qs);
            // Rows whose first cell has no value= are skipped, and so is the header cell, which
            // cuts out as 選択.
            if (!id.isEmpty() && id != u"選択")
                ids.append(id);
        }
        EXPECT_EQ(ids.size(), expectedRows[pageNumber - 1]);
        all += ids;
    }
    ASSERT_EQ(all.size(), 120);
    EXPECT_EQ(all.first(), u"w100000001"_qs);
    EXPECT_EQ(all.last(), u"w100000120"_qs);
    // Together the pages must run from w100000001 to w100000120, with no ID on two pages.
    EXPECT_EQ(all.removeDuplicates(), 0);

    SiteClient guest = client();
    EXPECT_TRUE(
        guest.get(u"http://auctions.example/jp/show/mystatus?apg=1"_qs).text.contains(u"ログインしてください"_qs));
}

} // namespace
