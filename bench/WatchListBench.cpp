// The watch list is read page by page for every sign-in; a page grows with the list's descriptions,
// so a 1 MiB page must read in well under 10 ms (it took seconds while replacement was quadratic).
#include "auction/WatchListPage.h"

#include <benchmark/benchmark.h>

using namespace velmoro;

namespace {

// Four nested tables around the list, one row per auction with line breaks and &nbsp; in every row,
// padded to the wanted size.
QString watchListPage(qsizetype bytes)
{
    QString rows = QStringLiteral("<tr><td><input type=checkbox value=選択></td><td>現在価格</td></tr>\r\n");
    for (int i = 0; rows.size() < bytes; ++i)
        rows += QStringLiteral("<tr>\r\n<td><input type=checkbox name=ids value=b%1></td>\r\n"
                               "<td><a href=\"/jp/auction/b%1\">出品物&nbsp;%1&nbsp;限定版</a></td>\r\n"
                               "<td>1,000&nbsp;円</td><td>3&nbsp;日</td></tr>\r\n")
                    .arg(100000000 + i);
    return QStringLiteral("<html>（合計：<b>2,000</b>件）<table><tr><td><table><tr><td><table><tr><td><table>") + rows
        + QStringLiteral("</table></td></tr></table></td></tr></table></td></tr></table></html>");
}

void WatchListAuctionIds(benchmark::State& state)
{
    const QString page = watchListPage(state.range(0) / 2); // QString holds two bytes a character
    for (auto _ : state)
        benchmark::DoNotOptimize(WatchListPage::auctionIds(page));
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
}
BENCHMARK(WatchListAuctionIds)->Arg(128 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
