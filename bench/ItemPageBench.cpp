// Reading all fields of an item page happens for every registered auction over and over; a realistic
// 100 KB page must be read far faster than it can be fetched.
#include "auction/ItemPageParser.h"
#include "auction/PageText.h"
#include "common/TextCodec.h"

#include <benchmark/benchmark.h>

using namespace velmoro;

namespace {

// The same domain is handed to the parser and built into every rating link on the page.
const QString Domain = QStringLiteral(".auctions.example");

QString link(const QString& id)
{
    return QStringLiteral("<a href=\"http://rating%1/jp/user/%2?\">%2</a>").arg(Domain, id);
}

// Navigation, the field table, a long description of nested tables, related items and a footer.
QString realisticPage()
{
    QString page
        = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
                         "<title>ヤフオク! - 出品物</title></head><body>\n");
    // The padding loops grow the page up to fixed QString sizes: navigation to 12,000, the
    // description to 72,000 and related items to 84,000. The field table therefore lies behind
    // much markup and ahead of a long tail.
    for (int i = 0; page.size() < 12000; ++i)
        page
            += QStringLiteral("<table width=\"100%\"><tr><td class=nav><a href=\"/jp/category/%1\">カテゴリ %1</a></td>"
                              "<td><img src=\"/img/%1.gif\" width=16 height=16></td></tr></table>\n")
                   .arg(i);
    page += QStringLiteral(
        "<table><tr><td><FONT SIZE=\"+1\"><B>限定版 フィギュア 未開封 送料無料</B></FONT></td></tr></table>\n");
    // The seller's link sits three tables deep, and a "<table>" is left open for the field rows
    // that follow.
    page += QStringLiteral("<table><tr><td><table><tr><td><table><tr><td>出品者の情報</td></tr><tr><td>")
        + link(QStringLiteral("seller_77"))
        + QStringLiteral("（評価 1234）</td></tr></table></td></tr></table></td></tr></table>\n<table>\n");
    page += QStringLiteral(
                "<tr><td>現在の価格：</TD><TD><B>12,345 円</B></TD></tr>\n<tr><td>数量：</TD><TD>1</TD></tr>\n"
                "<tr><td>入札件数：</TD><td>27 <small>(入札履歴)</small></td></tr>\n"
                "<tr><td>開始価格：</TD><TD>1 円</TD></tr>\n<tr><td>入札単位：</TD><TD>250 円</TD></tr>\n"
                "<tr><td>開始日時：</TD><TD>12月 8日 21時 3分</TD></tr>\n<tr><td>終了日時：</TD><TD>12月 14日 22時 "
                "3分</TD></tr>\n"
                "<tr><td>最高額入札者：</TD><TD>")
        + link(QStringLiteral("bidder_1")) + QStringLiteral("</TD></tr>\n</table>\n");
    // Each description row carries i and i * 37, so no two rows are identical.
    for (int i = 0; page.size() < 72000; ++i)
        page += QStringLiteral("<table border=0><tr><td><table><tr><td><font color=#333333>商品説明 "
                               "%1：美品です。ノークレーム・ノーリターンで"
                               "お願いします。落札後24時間以内にご連絡ください。</font></td><td>%2</td></tr></table></"
                               "td></tr></table>\n")
                    .arg(i)
                    .arg(i * 37);
    page += QStringLiteral("<p>利用者からのアドバイス</p>\n");
    for (int i = 0; page.size() < 84000; ++i)
        page += QStringLiteral(
                    "<table><tr><td><a href=\"/jp/auction/x%1\">関連商品 %1</a></td><td>%1 円</td></tr></table>\n")
                    .arg(i);
    page += QStringLiteral("</body></html>");
    return page;
}

void ItemPageAllFields(benchmark::State& state)
{
    // The page is built once, outside the timed loop.
    const QString page = realisticPage();
    // Bytes are counted in CP932, the Shift_JIS encoding the page declares. Japanese characters
    // take two bytes there, so this differs from page.size(). It feeds the bytes-per-second
    // figure.
    const qint64 bytes = TextCodec::toCp932(page).size();
    ItemPageParser parser(Domain);
    for (auto _ : state) {
        // PageText is constructed inside the loop, so preparing it counts in every iteration.
        const PageText text(page);
        ItemInfo info = parser.parse(QStringLiteral("x1"), text, QStringLiteral("3600"));
        // Bidders are read separately and stored in info, so both reads are timed and
        // DoNotOptimize keeps both.
        info.highestBidders = parser.biddersFromItemPage(text);
        benchmark::DoNotOptimize(info);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    // page_kb reports the size the throughput refers to.
    state.counters["page_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(ItemPageAllFields)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
