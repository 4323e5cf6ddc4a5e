// Users keep up to about a thousand auctions. The countdown walks every one of them each second, every
// fetch result announces the whole list to the panels, and the start reads every registration from the
// settings file: each must stay far inside the one-second tick.
#include "support/SimulatedSite.h"
#include "support/TempDir.h"

#include "common/IniFileControl.h"
#include "common/TextCodec.h"
#include "engine/ProgramContext.h"
#include "engine/ProgramLogics.h"
#include "engine/RecXMLDomWrap.h"
#include "common/TextEncryption.h"
#include "framework/CorvelCoreClass.h"
#include "framework/FormBridge.h"
#include "framework/IFAllocator.h"
#include "framework/IFDriverAllocator.h"
#include "framework/LogicManagerClass.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace velmoro;

namespace {

constexpr int Auctions = 1000;
const QDateTime Start(QDate(2024, 3, 10), QTime(12, 0, 0));

// A window that takes everything and shows nothing: the logic's own cost is what is measured.
class SilentWindow : public QWidget
{
public:
    SilentWindow()
    {
        auto* bridge = new FormBridge(this);
        bridge->SetFormDesignType(FormBridge::StandAloneWindow);
        bridge->SetDefaultVisible(false);
    }
};

QString auctionId(int i)
{
    return QStringLiteral("b%1").arg(100000000 + i);
}

// The fifteen lines the fetch queue answers with, for an auction that ends in an hour.
QString fetchResult(int i)
{
    const QString end = Start.addSecs(3600 + i).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    return QStringList{auctionId(i),
                       QStringLiteral("出品物 %1 美品 送料無料").arg(i),
                       QStringLiteral("seller%1").arg(i % 37),
                       QString::number(1000 + i),
                       QStringLiteral("rival%1").arg(i % 11),
                       QStringLiteral("1"),
                       QString::number(i % 9),
                       QStringLiteral("100"),
                       QStringLiteral("100"),
                       QString(),
                       end,
                       QStringLiteral("有"),
                       QStringLiteral("無"),
                       QString::number(3600 + i),
                       end}
        .join(QStringLiteral("\r\n"));
}

// The program's logic on a settings file with an account and a thousand registrations, signed in to the
// local simulator. The queue windows are silent: no fetch or bid leaves the program.
class Program
{
public:
    Program()
        : m_site(m_clock)
    {
        Clock::install(&m_clock);
        m_settings = m_folder.file(QStringLiteral("velmoro.ini"));
        QString text = QStringLiteral("[Application Setting]\r\nProxy=%1\r\nLoginID=alice\r\nEncodedPasswd=%2\r\n")
                           .arg(m_site.proxy(), TextEncryption::EncodePassword(QStringLiteral("secret")));
        text += QStringLiteral("[AuctionID]\r\n");
        for (int i = 0; i < Auctions; ++i)
            text += auctionId(i) + QStringLiteral("=%1,15,1,%2,\r\n").arg(1500 + i).arg(i % 3 ? "一発" : "じわじわ");
        text += QStringLiteral("[Grouping]\r\n");
        for (int i = 0; i < Auctions; i += 4)
            text += auctionId(i) + u'=' + QChar(u'A' + i % 5) + QStringLiteral("\r\n");
        QFile file(m_settings);
        if (!file.open(QIODevice::WriteOnly) || file.write(TextCodec::toCp932(text)) < 0)
            qFatal("cannot write the settings file");
    }
    ~Program()
    {
        stop();
        Clock::install(nullptr);
    }

    void start()
    {
        m_context = std::make_unique<ProgramContext>(m_site.session());
        m_context->settingsPath = m_settings;
        m_core = std::make_unique<CorvelCoreClass>();
        auto windows = std::make_shared<IFAllocator>();
        for (const char16_t* keyword : {u"Main",
                                        u"メインパネル",
                                        u"ログ",
                                        u"グルーピング",
                                        u"ユーザー登録",
                                        u"Bidブラウザ",
                                        u"ヤフオク情報キュー",
                                        u"ヤフオク入札キュー"})
            windows->Register(QString::fromUtf16(keyword), [] { return std::make_unique<SilentWindow>(); });
        m_core->SetLogicAllocator(ProgramLogics::All(*m_context));
        m_core->SetIFDriverAllocator(std::make_shared<IFDriverAllocator>());
        m_core->SetIFAllocator(windows);
        m_core->SendMessage(QStringLiteral("Main"), QStringLiteral("開始"));
    }
    void stop()
    {
        m_core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_context.reset();
    }
    int rows() const
    {
        auto list = m_core->LogicManager().GetListFromLogic(QStringLiteral("オークション入札リストXML"));
        return list ? list->ListCount() : 0;
    }
    // Every row fetched once: all "待機中", an hour to go.
    void fetchAll()
    {
        for (int i = 0; i < Auctions; ++i)
            fetched(i);
    }
    void fetched(int i)
    {
        m_core->SendData(QStringLiteral("Main"), QStringLiteral("Get最新情報"), {}, Value(fetchResult(i)));
    }
    void tick() { m_core->SendMessage(QStringLiteral("Main"), QStringLiteral("MSGカウントダウン")); }
    ManualClock& clock() { return m_clock; }

private:
    ManualClock m_clock{Start};
    test::SimulatedSite m_site;
    test::TempDir m_folder;
    QString m_settings;
    std::unique_ptr<ProgramContext> m_context;
    std::unique_ptr<CorvelCoreClass> m_core;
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
