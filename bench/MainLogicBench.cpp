// Users keep up to about a thousand auctions. The countdown walks every one of them each second, every
// fetch result announces the whole list to the panels, and the start reads every registration from the
// settings file: each must stay far inside the one-second tick.
#include "BenchProgram.h"
#include "support/SimulatedSite.h"
#include "support/TempDir.h"

#include "common/IniFile.h"
#include "liststore/RowsetDocument.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace velmoro;

namespace {

constexpr int Auctions = 1000;
const QDateTime Start(QDate(2024, 3, 10), QTime(12, 0, 0));

// The program's logic on a settings file with an account and a thousand registrations, signed in to the
// local simulator. The queue windows are silent: no fetch or bid leaves the program.
class Program
{
public:
    Program()
        : m_site(m_clock)
    {
        Clock::install(&m_clock);
        QString text = BenchProgram::settingsText(m_site.proxy(), Auctions);
        text += QStringLiteral("[Grouping]\r\n");
        for (int i = 0; i < Auctions; i += 4)
            text += BenchProgram::auctionId(i) + u'=' + QChar(u'A' + i % 5) + QStringLiteral("\r\n");
        BenchProgram::writeSettings(m_settings, text);
    }
    ~Program()
    {
        m_program.stop();
        Clock::install(nullptr);
    }

    void start() { m_program.start(); }
    void stop() { m_program.stop(); }
    int rows() const
    {
        auto list = m_program.auctionList();
        return list ? list->listCount() : 0;
    }
    // Every row fetched once: all "待機中", an hour to go.
    void fetchAll()
    {
        for (int i = 0; i < Auctions; ++i)
            fetched(i);
    }
    void fetched(int i) { m_program.send(QStringLiteral("Get最新情報"), BenchProgram::fetchResult(i, Start)); }
    void tick() { m_program.tick(); }
    ManualClock& clock() { return m_clock; }

private:
    ManualClock m_clock{Start};
    test::SimulatedSite m_site;
    test::TempDir m_folder;
    QString m_settings{m_folder.file(QStringLiteral("velmoro.ini"))};
    BenchProgram m_program{m_site.session(), m_settings, false};
};

void StartWithThousandRegistrations(benchmark::State& state)
{
    Program program;
    for (auto _ : state) {
        program.start(); // sign-in to the local simulator, then both lists loaded from the settings file
        state.PauseTiming();
        if (program.rows() != Auctions)
            state.SkipWithError("registrations missing");
        program.stop();
        state.ResumeTiming();
    }
}
BENCHMARK(StartWithThousandRegistrations)->Unit(benchmark::kMillisecond);

void IdleTickOverThousandAuctions(benchmark::State& state)
{
    Program program;
    program.start();
    program.fetchAll();
    program.tick(); // settles every row's price state
    for (auto _ : state) {
        program.clock().advance(1);
        program.tick();
    }
}
BENCHMARK(IdleTickOverThousandAuctions)->Unit(benchmark::kMillisecond);

void FetchResultAppliedAndAnnounced(benchmark::State& state)
{
    Program program;
    program.start();
    program.fetchAll();
    int i = 0;
    for (auto _ : state) {
        program.fetched(i);
        i = (i + 1) % Auctions;
    }
}
BENCHMARK(FetchResultAppliedAndAnnounced)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
