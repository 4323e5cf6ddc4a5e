// Text replacement serves page reading, the data bag, the list store and the form scan; it must stay
// linear: 1 MiB with 50,000 occurrences in under 5 ms.
#include "common/SequentialReplace.h"

#include <benchmark/benchmark.h>

using namespace velmoro;

namespace {

// occurrences of find, evenly spread through about `bytes` of text.
QString textWith(qsizetype bytes, int occurrences, const QString& find)
{
    const qsizetype gap = std::max<qsizetype>(1, bytes / 2 / occurrences - find.size());
    const QString piece = QString(gap, u'x') + find;
    return piece.repeated(occurrences);
}

void ReplaceText(benchmark::State& state)
{
    const int occurrences = static_cast<int>(state.range(1));
    const QString text = textWith(state.range(0), occurrences, QStringLiteral("\n"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SequentialReplace::replaceText(text, QStringLiteral("\n"), QStringLiteral("\r\n")));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(ReplaceText)
    ->Args({128 << 10, 6250})
    ->Args({1 << 20, 50000})
    ->Args({4 << 20, 200000})
    ->Unit(benchmark::kMillisecond);

void ReplaceEntity(benchmark::State& state)
{
    const QString text = textWith(state.range(0), static_cast<int>(state.range(1)), QStringLiteral("&nbsp;"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SequentialReplace::replaceText(text, QStringLiteral("&nbsp;"), QStringLiteral(" ")));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(ReplaceEntity)->Args({1 << 20, 50000})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
