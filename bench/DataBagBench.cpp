// Speed of the data bag, which every value exchanged between logic and windows passes through.
#include "framework/DataBag.h"

#include <benchmark/benchmark.h>

using namespace velmoro;

namespace {

void WriteThenRead(benchmark::State& state)
{
    // range(0) is the key count, 1000 from the Arg below. The names are built before the timed
    // loop, so their formatting is not measured.
    const int keys = static_cast<int>(state.range(0));
    QStringList names;
    for (int i = 0; i < keys; ++i)
        names << QStringLiteral("b%1").arg(1000000000 + i);
    for (auto _ : state) {
        // A fresh bag each iteration means every write adds a new key instead of overwriting one
        // left from the previous round.
        DataBag bag;
        for (int i = 0; i < keys; ++i)
            bag.setValue(QString(), QStringLiteral("Main"), QStringLiteral("設定価格"), names.at(i), Value(i));
        for (int i = 0; i < keys; ++i)
            benchmark::DoNotOptimize(
                bag.value(QString(), QStringLiteral("Main"), QStringLiteral("設定価格"), names.at(i)));
    }
    // Each key is written once and read once per iteration, hence the factor 2. At 1000 keys this
    // is 2000 items an iteration.
    state.SetItemsProcessed(state.iterations() * keys * 2);
}
BENCHMARK(WriteThenRead)->Arg(1000)->Unit(benchmark::kMillisecond);

void TellContents(benchmark::State& state)
{
    DataBag bag;
    for (int i = 0; i < state.range(0); ++i)
        bag.setValue(QString(), QStringLiteral("Main"), QStringLiteral("K%1").arg(i), QString(), Value(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(bag.tellContents(QString(), QStringLiteral("Main")));
}
BENCHMARK(TellContents)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
