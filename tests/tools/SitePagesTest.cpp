/*
 * Drives the simulated auction site through the fixture's client and checks that its pages, time
 * endpoint, server list and update files look the way the client's readers expect. Each test
 * fetches a URL, takes the decoded text or raw body, and feeds it to MarkerReader's field, cutout,
 * cutTable and elements helpers, so a change in the simulator's markup shows up here as a wrong or
 * empty value. Some tests change simulator state first, through control() or by advancing the
 * fixture's clock, and the fetches after that see the change.
 */
#include "MarkerReader.h"
#include "support/SimulatorFixture.h"
#include "tools/release/ReleaseSigning.h"

#include <QCryptographicHash>
#include <QFile>

using namespace velmoro::sitesim;
using namespace velmoro::sitesim::test;

namespace {

class SitePagesTest : public SimulatorFixture
{
protected:
    // Starting here means every test has a running simulator before its first request.
    void SetUp() override { start(); }

    // Item pages all live under the same auction path, so a test only needs to pass the item id.
    Page item(const QString& id) { return client().get(u"http://page.auctions.example/jp/auction/"_qs + id); }
};

TEST_F(SitePagesTest, PagesAreInTheCharacterSetTheirContentTypeDeclares)
{
    // The other encoding is one under which the same bytes must not yield the marker word, so a
    // page cannot pass by being readable in any charset.
    struct Case
    {
        QString id;
        QByteArray label;
        PageEncoding encoding;
        PageEncoding other;
    };
    const Case cases[] = {
        {u"s100000001"_qs, "Shift_JIS", PageEncoding::ShiftJis, PageEncoding::EucJp},
        {u"e100000002"_qs, "EUC-JP", PageEncoding::EucJp, PageEncoding::ShiftJis},
        {u"u100000003"_qs, "UTF-8", PageEncoding::Utf8, PageEncoding::ShiftJis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // The item page and its bid history page must both use the item's own charset.
        for (const QString& path : {u"/jp/auction/"_qs, u"/jp/show/bid_hist?aID="_qs}) {
            const Page page = client().get(u"http://page.auctions.example"_qs + path + c.id);
            EXPECT_EQ(page.response.header("Content-Type"), "text/html; charset=" + c.label);
            EXPECT_TRUE(PageCharset::decode(page.response.body, c.encoding).contains(u"オークション"_qs));
            EXPECT_FALSE(PageCharset::decode(page.response.body, c.other).contains(u"オークション"_qs));
        }
    }
}

// Every field the client reads, once through the FONT marker pair on a FONT page and once through the
// TD pair on a TD page; the other layout's pair finds nothing, so each pair is really what is read.
TEST_F(SitePagesTest, EachFieldIsReadByTheMarkerPairOfItsLayout)
{
    struct Pair
    {
        QString start;
        QString end;
    };
    struct Case
    {
        const char* field;
        Pair font;
        Pair td;
        QString fontValue; // s100000001, FONT layout
        QString tdValue; // e100000002, TD layout
    };
    // Most values match on both layouts, but the bid count is 0 on the FONT page and 1 on the TD
    // page, so each pair is checked against its own item. The two bid form reader rows use
    // different markers that reach the same quantity and bid unit.
    const Case cases[] = {
        {"current price",
         {u"現在の価格：</font>"_qs, u" 円</b>"_qs},
         {u"現在の価格：</TD>"_qs, u" 円</B>"_qs},
         u"1,000"_qs,
         u"1,000"_qs},
        {"quantity", {u"数量：</FONT>"_qs, u"</FONT></TD>"_qs}, {u"数量：</TD>"_qs, u"</TD>"_qs}, u"1"_qs, u"1"_qs},
        {"quantity (bid form reader)",
         {u"数量：</font></TD><TD><font color=000000>"_qs, u"</font></TD>"_qs},
         {u"数量：</TD>"_qs, u"</TD>"_qs},
         u"1"_qs,
         u"1"_qs},
        {"bid count",
         {u"入札件数：</FONT>"_qs, u" <SMALL>"_qs},
         {u"入札件数：</TD>"_qs, u" <small>"_qs},
         u"0"_qs,
         u"1"_qs},
        {"start price",
         {u"開始価格：</FONT>"_qs, u" 円</FONT>"_qs},
         {u"開始価格：</TD>"_qs, u" 円</TD>"_qs},
         u"1,000"_qs,
         u"1,000"_qs},
        {"bid unit",
         {u"入札単位：</FONT>"_qs, u" 円</FONT>"_qs},
         {u"入札単位：</TD>"_qs, u" 円</TD>"_qs},
         u"100"_qs,
         u"100"_qs},
        {"bid unit (bid form reader)",
         {u"入札単位：</font>"_qs, u" 円</font></TD>"_qs},
         {u"入札単位：</TD>"_qs, u" 円</TD>"_qs},
         u"100"_qs,
         u"100"_qs},
        {"start time",
         {u"開始日時：</FONT>"_qs, u"</FONT></TD>"_qs},
         {u"開始日時：</TD>"_qs, u"</TD>"_qs},
         u"3月 10日 11時 0分"_qs,
         u"3月 10日 11時 0分"_qs},
        {"end time",
         {u"終了日時：</FONT>"_qs, u"</FONT></TD>"_qs},
         {u"終了日時：</TD>"_qs, u"</TD>"_qs},
         u"3月 10日 12時 10分"_qs,
         u"3月 10日 12時 10分"_qs},
    };
    // Each page is fetched once, outside the loop, and every case reads from the same text.
    const QString fontPage = item(u"s100000001"_qs).text;
    const QString tdPage = item(u"e100000002"_qs).text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(MarkerReader::field(fontPage, c.font.start, c.font.end), c.fontValue);
        EXPECT_EQ(MarkerReader::field(tdPage, c.td.start, c.td.end), c.tdValue);
        // A pair from the wrong layout must find nothing, which shows each value above came from
        // its own pair.
        EXPECT_TRUE(MarkerReader::field(tdPage, c.font.start, c.font.end).isEmpty());
        EXPECT_TRUE(MarkerReader::field(fontPage, c.td.start, c.td.end).isEmpty());
    }
}

TEST_F(SitePagesTest, TitleSellerAndBiddersSitWhereTheClientLooks)
{
    struct Case
    {
        QString id;
        QString title;
        QString seller;
        // The cutTable depth at which the seller table is found: 3 on the t page and 2 on the e
        // page.
        int sellerDepth;
        QString bidderStart;
        QString bidderEnd;
        QStringList bidders;
    };
    const Case cases[] = {
        {u"t100000006"_qs,
         u"テスト品 三個"_qs,
         u"seller_t"_qs,
         3,
         u"最高額入札者：</FONT>"_qs,
         u"</SMALL></TD>"_qs,
         {u"rival5"_qs, u"rival4"_qs}},
        {u"e100000002"_qs,
         u"テスト品 EUC"_qs,
         u"seller_e"_qs,
         2,
         u"最高額入札者：</TD>"_qs,
         u"</TD>"_qs,
         {u"rival1"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QString page = item(c.id).text;
        // If the advice marker is missing, indexOf gives -1 and left(-1) returns the whole page,
        // so the title search still runs.
        const QString head = page.left(page.indexOf(u"利用者からのアドバイス"_qs));
        // The search runs on uppercased text so the tag matches in any case, and it takes the last
        // large-font tag before the advice marker; the unquoted form is tried only when the quoted
        // one is absent.
        qsizetype font = head.toUpper().lastIndexOf(u"<FONT SIZE=\"+1\""_qs);
        if (font < 0)
            font = head.toUpper().lastIndexOf(u"<FONT SIZE=+1"_qs);
        ASSERT_GE(font, 0);
        EXPECT_EQ(MarkerReader::field(head.mid(font), u"<B>"_qs, u"</B>"_qs), c.title);

        // Depth 3 must be empty exactly when the item's table sits at another depth, so the depths
        // cannot be swapped.
        EXPECT_EQ(MarkerReader::cutTable(page, u"出品者の情報"_qs, 3).isEmpty(), c.sellerDepth != 3);
        const QString sellerTable = MarkerReader::cutTable(page, u"出品者の情報"_qs, c.sellerDepth);
        EXPECT_EQ(MarkerReader::cutout(sellerTable, u".auctions.example/jp/user/"_qs, u"?"_qs), c.seller);

        // The bidder cell is trimmed before userNames splits it, and the expected order, rival5
        // before rival4, is part of the check.
        EXPECT_EQ(MarkerReader::userNames(MarkerReader::trim(MarkerReader::cutout(page, c.bidderStart, c.bidderEnd))),
                  c.bidders);
    }
}

TEST_F(SitePagesTest, FlagsForExtensionAndReserve)
{
    // An item without the no-extension and reserve-not-met notices.
    const QString plain = item(u"s100000001"_qs).text;
    EXPECT_FALSE(plain.contains(u"自動延長はありません"_qs));
    EXPECT_FALSE(plain.contains(u"まだ達していません。"_qs));

    // This item shows both notices and the reserve label.
    const QString reserved = item(u"u100000003"_qs).text;
    EXPECT_TRUE(reserved.contains(u"自動延長はありません"_qs));
    EXPECT_TRUE(reserved.contains(u"まだ達していません。"_qs));
    EXPECT_TRUE(reserved.contains(u"<b>最低落札価格</b>"_qs));

    // A bid with a maximum of 6000 meets the reserve: the not-met notice goes away and the shown
    // price is 5,000, not the bidder's maximum.
    control("POST", u"/auctions/u100000003"_qs, R"({"bid":{"bidder":"rich","max":6000}})");
    const QString met = item(u"u100000003"_qs).text;
    EXPECT_FALSE(met.contains(u"まだ達していません。"_qs));
    EXPECT_EQ(MarkerReader::field(met, u"現在の価格：</TD>"_qs, u" 円</B>"_qs), u"5,000"_qs);
}

TEST_F(SitePagesTest, BidHistoryNamesTheHoldersOfAMultiItemAuction)
{
    const Page history = client().get(u"http://page.auctions.example/jp/show/bid_hist?aID=m100000004"_qs);
    // Depth 1 cuts the innermost table around the column heading; each row's first cell holds the
    // bidder, and only cells marked as a highest bidder are collected.
    const QString table = MarkerReader::cutTable(history.text, u"最終手動入札時刻"_qs, 1);
    ASSERT_FALSE(table.isEmpty());
    QStringList leaders;
    for (const QString& row : MarkerReader::elements(table, u"<tr"_qs, u"</tr>"_qs)) {
        const QString cell = MarkerReader::elements(row, u"<td"_qs, u"</td>"_qs).value(0);
        if (cell.contains(u"（最高額入札者）"_qs))
            leaders.append(MarkerReader::cutout(cell, u".auctions.example/jp/user/"_qs, u"?"_qs));
    }
    // A multi-item auction has two leaders, listed in page order.
    EXPECT_EQ(leaders, (QStringList{u"rival3"_qs, u"rival2"_qs}));
}

TEST_F(SitePagesTest, RemainingTimeIsPlainSecondsAndZeroAfterTheEnd)
{
    SiteClient site = client();
    // The body is plain seconds left: 600 at the start, 1 after 599 seconds, 0 one second later,
    // and still 0 an hour past the end instead of a negative number.
    EXPECT_EQ(site.get(u"http://page.auctions.example/now?s100000001"_qs).response.body, "600");
    clock().advance(599);
    EXPECT_EQ(site.get(u"http://page.auctions.example/now?s100000001"_qs).response.body, "1");
    clock().advance(1);
    EXPECT_EQ(site.get(u"http://page.auctions.example/now?s100000001"_qs).response.body, "0");
    clock().advance(3600);
    EXPECT_EQ(site.get(u"http://page.auctions.example/now?s100000001"_qs).response.body, "0");
    // An unknown id is a 404, not a zero.
    EXPECT_EQ(site.get(u"http://page.auctions.example/now?nosuchid"_qs).status(), 404);
}

TEST_F(SitePagesTest, ServerListHas26Entries)
{
    const Page list = client().get(u"http://maker.example/auc_setting/yservers.txt"_qs);
    // Entries are separated by single spaces; trimmed() drops a trailing newline so the split
    // gives no empty last entry.
    const QStringList entries = QString::fromLatin1(list.response.body).trimmed().split(u' ');
    ASSERT_EQ(entries.size(), 26);
    for (int i = 0; i < 26; ++i) {
        // Entry i starts with the i-th letter and a colon, for example "c:" at i = 2, and must
        // have more after the colon.
        EXPECT_EQ(entries[i].left(2), QString(QChar(u'a' + i)) + u':');
        EXPECT_GT(entries[i].size(), 2);
    }
}

TEST_F(SitePagesTest, UpdateInfoNamesFilesWithTheirHashAndServesThem)
{
    SiteClient site = client();
    const QByteArray signedBytes = site.get(u"http://update.example/update_exe/velmoro/info"_qs).response.body;
    const QString info = QString::fromLatin1(signedBytes);
    const QStringList lines = info.split(u"\r\n"_qs, Qt::SkipEmptyParts);
    // Two version lines, two file lines and the expires line.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[4].startsWith(u"expires="_qs)) << lines[4].toStdString();
    // Signed by the test key the tests' updater trusts.
    QFile keyFile(QStringLiteral(VELMORO_TEST_RELEASE_PUBLIC_KEY_FILE));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const auto key = velmoro::release::ReleaseSigning::publicKeyFromFileText(keyFile.readAll());
    ASSERT_TRUE(key);
    const QByteArray signature = site.get(u"http://update.example/update_exe/velmoro/info.sig"_qs).response.body;
    // The signature covers the exact bytes served, so verification runs on the raw body, not on
    // the decoded text.
    EXPECT_TRUE(velmoro::release::ReleaseSigning::verify(*key, signedBytes, signature));
    QByteArray changed = signedBytes;
    // The body starts with '1', so writing '2' changes it and the same signature must fail.
    changed[0] = '2';
    EXPECT_FALSE(velmoro::release::ReleaseSigning::verify(*key, changed, signature));
    EXPECT_EQ(lines[0], u"1.0>A.exe"_qs);
    EXPECT_EQ(lines[1], u"1.1>B.exe"_qs);
    const QStringList expectedContents{u"first file\n"_qs, u"second file\n"_qs};
    for (int i = 0; i < 2; ++i) {
        // Each file line has four comma-separated parts: version, URL, sha256=hex and length=byte
        // count.
        const QStringList pieces = lines[2 + i].split(u',');
        ASSERT_EQ(pieces.size(), 4);
        EXPECT_EQ(pieces[0], u"1.1"_qs);
        // The URL is taken from the info line itself, so the line and the served file are checked
        // against each other.
        const Page file = site.get(pieces[1]);
        EXPECT_EQ(file.status(), 200);
        EXPECT_EQ(file.response.body, expectedContents[i].toUtf8());
        EXPECT_EQ(pieces[2],
                  u"sha256="_qs + QCryptographicHash::hash(file.response.body, QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(pieces[3], u"length="_qs + QString::number(file.response.body.size()));
    }
    EXPECT_EQ(site.get(u"http://update.example/update_exe/velmoro/files/1.1/nosuch"_qs).status(), 404);
}

TEST_F(SitePagesTest, UpdateInfoCanBeReplacedWithBrokenFilesAtRunTime)
{
    // A "none" hash leaves the sha256 part out, a file with status 404 is still listed with its
    // real hash, an explicit url and hash are listed as given, and extra lines are appended before
    // expires.
    const QByteArray update = R"({"releases":[{"version":"2.0","program":"C.exe","files":[
        {"name":"good","content":"g","sha256":"none"},
        {"name":"gone","content":"x","status":404},
        {"url":"{base}/update_exe/velmoro/files/2.0/..","content":"y","sha256":"0000000000000000000000000000000000000000000000000000000000000000"}]}],
        "extraLines":["garbage line"]})";
    control("POST", u"/update"_qs, update);
    SiteClient site = client(false);
    // The info is fetched by address, and every file URL in it is built from that base.
    const QString info = QString::fromLatin1(site.get(u"http://127.0.0.1/update_exe/velmoro/info"_qs).response.body);
    const QStringList lines = info.split(u"\r\n"_qs, Qt::SkipEmptyParts);
    const QString base = u"http://127.0.0.1/update_exe/velmoro/files/2.0/"_qs;
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(u"expires="_qs));
    // Everything but the final expires line is compared, because the expiry value is not fixed
    // here.
    EXPECT_EQ(lines.mid(0, lines.size() - 1),
              (QStringList{u"2.0>C.exe"_qs,
                           u"2.0,"_qs + base + u"good,length=1"_qs,
                           u"2.0,"_qs + base + u"gone,sha256="_qs
                               + QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex() + u",length=1"_qs,
                           u"2.0,"_qs + base + u"..,sha256="_qs + QString(64, u'0') + u",length=1"_qs,
                           u"garbage line"_qs}));
    // The file listed with status 404 is served as missing while the one listed without a hash is
    // served normally.
    EXPECT_EQ(site.get(base + u"gone"_qs).status(), 404);
    EXPECT_EQ(site.get(base + u"good"_qs).response.body, "g");
}

} // namespace
