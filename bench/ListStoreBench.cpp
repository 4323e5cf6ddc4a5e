// The countdown reads about a dozen cells of every row each second, and users keep up to about a
// thousand auctions: cell reads, searches and sorted result documents must stay cheap at that size.
#include "liststore/RowsetDocument.h"

#include <benchmark/benchmark.h>

using namespace velmoro;

namespace {

constexpr int Rows = 1000;

std::unique_ptr<RowsetDocument> makeList()
{
    auto list = std::make_unique<RowsetDocument>();
    // The six text fields get width 100. The prices are currency fields and the counts are I2.
    const QStringList textFields{
        u"オークションID"_qs, u"タイトル"_qs, u"出品者"_qs, u"グループ"_qs, u"終了時間"_qs, u"状態"_qs};
    for (const QString& f : textFields)
        list->addField(f, RowsetDocument::String, 100);
    for (const QString& f : {u"設定価格"_qs, u"現在価格"_qs})
        list->addField(f, RowsetDocument::CurrencyField);
    for (const QString& f : {u"設定個数"_qs, u"設定時間"_qs, u"入札数"_qs})
        list->addField(f, RowsetDocument::I2);
    // Row i gets id "b" + (1000000000 + i). The seller repeats every 37 rows. The group is empty
    // when i % 4 is 0 and otherwise a letter from i % 5: row 4 is empty, row 6 is 'B'.
    for (int i = 0; i < Rows; ++i) {
        list->addItem(Value(QStringLiteral("b%1").arg(1000000000 + i)));
        list->setList(Value(u"タイトル"_qs), i, Value(QStringLiteral("出品物 %1 美品 送料無料").arg(i)));
        list->setList(Value(u"出品者"_qs), i, Value(QStringLiteral("seller%1").arg(i % 37)));
        list->setList(Value(u"グループ"_qs), i, Value(i % 4 ? QString(QChar(u'A' + i % 5)) : QString()));
        // The day is 10 + i % 20, the hour i % 24 and the minute i % 60. For example, row 25 gives
        // day 15 at 01:25.
        list->setList(Value(u"終了時間"_qs),
                      i,
                      Value(QStringLiteral("2026/12/%1 %2:%3:00")
                                .arg(10 + i % 20)
                                .arg(i % 24, 2, 10, QChar(u'0'))
                                .arg(i % 60, 2, 10, QChar(u'0'))));
        list->setList(Value(u"状態"_qs), i, Value(u"待機中"_qs));
        list->setList(Value(u"設定価格"_qs), i, Value(Currency::fromYen(1000 + i)));
        list->setList(Value(u"現在価格"_qs), i, Value(Currency::fromYen(500 + i)));
        list->setList(Value(u"設定個数"_qs), i, Value(1));
        list->setList(Value(u"設定時間"_qs), i, Value(15));
        list->setList(Value(u"入札数"_qs), i, Value(i % 9));
    }
    return list;
}

void CellRead(benchmark::State& state)
{
    auto list = makeList();
    const Value field(u"終了時間"_qs);
    int row = 0;
    // The row cycles through 0..999, so the reads are spread over every row instead of repeating
    // one.
    for (auto _ : state) {
        benchmark::DoNotOptimize(list->list(field, row));
        row = (row + 1) % Rows;
    }
}
BENCHMARK(CellRead);

void SearchLastRow(benchmark::State& state)
{
    auto list = makeList();
    const Value field(u"オークションID"_qs);
    // This is the id of row 999, the last row added, which is the farthest place for any search
    // that goes from the top down.
    const Value id(QStringLiteral("b%1").arg(1000000000 + Rows - 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(list->searchIndex(field, id));
}
BENCHMARK(SearchLastRow)->Unit(benchmark::kMicrosecond);

void SortedResult(benchmark::State& state)
{
    auto list = makeList();
    // The sort is set once. Each iteration then only builds the sorted result document, grouped
    // first and ordered by end time within a group.
    list->setSort(u"グループ ASC, 終了時間 ASC"_qs);
    for (auto _ : state)
        benchmark::DoNotOptimize(list->getResultValueXML());
}
BENCHMARK(SortedResult)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
