// A week without a restart, on the test's clock against the simulator on 127.0.0.1: 1,000 registrations,
// auctions ending and new ones registered all week, the real queues bidding at each moment and the daily
// sign-in. Reports resident memory and open descriptors after the first day and after the week, the
// sign-ins and what became of every registration.
//   soak_week [days] [tick-seconds]   (7 and 10 when not given)
#include "BenchProgram.h"
#include "support/SimulatedSite.h"
#include "support/TempDir.h"

#include "common/Clock.h"
#include "common/IniFile.h"
#include "common/TextCodec.h"
#include "common/TextEncryption.h"
#include "liststore/RowsetDocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include <map>

using namespace velmoro;

namespace {

QTextStream out(stdout);

constexpr int Registered = 1000;
constexpr int Ending = 300; // of the first thousand, these end during the week; as many are added
constexpr int LeadSeconds = 15;
constexpr qint64 Day = 86400;
constexpr qint64 AddedLifetime = Day / 2;

QString auctionId(int index)
{
    return QStringLiteral("k%1").arg(100000000 + index);
}

// When the index-th of the ending auctions ends (seconds from the start), spread over the first six days.
qint64 endingAt(int index, int days)
{
    return qint64(index + 1) * (days - 1) * Day / Ending;
}

sitesim::Scenario scenario(int days)
{
    sitesim::Scenario s;
    s.name = QStringLiteral("week-soak");
    s.accounts.append(sitesim::AccountSpec{QStringLiteral("alice"), QStringLiteral("secret")});
    for (int i = 0; i < Registered + Ending; ++i) {
        sitesim::AuctionSpec a;
        a.id = auctionId(i);
        a.title = QStringLiteral("一週間 %1").arg(i);
        a.autoExtend = false; // the moments stay where the scenario put them
        if (i < Ending)
            a.endsIn = endingAt(i, days);
        else if (i < Registered)
            a.endsIn = (days + 1) * Day; // still running when the week is over
        else
            a.endsIn = endingAt(i - Registered, days) + AddedLifetime; // registered when its twin ends
        s.auctions.append(a);
    }
    return s;
}

void writeSettings(const QString& path, const test::SimulatedSite& site, int tickSeconds)
{
    QString text
        = QStringLiteral("[Application Setting]\r\nProxy=%1\r\nLoginID=alice\r\nEncodedPasswd=%2\r\nReflesh=%3\r\n")
              .arg(site.proxy(), TextEncryption::encodePassword(QStringLiteral("secret")))
              .arg(tickSeconds);
    text += QStringLiteral("[AuctionID]\r\n");
    for (int i = 0; i < Registered; ++i)
        text += QStringLiteral("%1=5000,%2,1,一発,\r\n").arg(auctionId(i)).arg(LeadSeconds);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(TextCodec::toCp932(text)) < 0)
        qFatal("cannot write the settings file");
}

struct Usage
{
    qint64 residentKiB = 0;
    int descriptors = 0;
};

Usage usage()
{
    Usage u;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                u.residentKiB = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    u.descriptors = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
    return u;
}

double percentOver(qint64 after, qint64 before)
{
    return before > 0 ? 100.0 * double(after - before) / double(before) : 0.0;
}

void registerAuction(const BenchProgram& program, const QString& id)
{
    program.send(QStringLiteral("オークションID"), Value(id));
    program.send(QStringLiteral("設定価格"), Value(Currency::fromYen(5000)));
    program.send(QStringLiteral("設定時間"), Value(qint32(LeadSeconds)));
    program.send(QStringLiteral("設定個数"), Value(qint32(1)));
    program.send(QStringLiteral("OP入札方法"), Value(QStringLiteral("一発")));
    program.message(QStringLiteral("BT登録更新"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "velmoro.*=false");
    QApplication app(argc, argv);
    const int days = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    const int tickSeconds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 10;

    ManualClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    Clock::install(&clock);
    const QDateTime start = clock.currentDateTime();
    test::SimulatedSite site(clock, scenario(days));
    test::TempDir folder;
    const QString settings = folder.file(QStringLiteral("velmoro.ini"));
    writeSettings(settings, site, tickSeconds);
    BenchProgram program(site.session(), settings, true);
    program.start();

    QElapsedTimer wall;
    wall.start();
    Usage afterFirstDay;
    int added = 0;
    // The simulator shares the process: its record of every request is taken in and let go each hour,
    // so the growth measured is the program's.
    QStringList signIns;
    const auto takeRecord = [&] {
        for (const auto& entry : site.simulator().record().entries()) {
            if (entry.path.startsWith(QStringLiteral("/config/login"))
                && entry.note.startsWith(QStringLiteral("login accepted")))
                signIns << QString::number(double(start.secsTo(entry.at)) / Day, 'f', 5);
        }
        site.simulator().record().clear();
    };
    const qint64 total = days * Day;
    for (qint64 second = 0; second < total; second += tickSeconds) {
        program.tick();
        // The site work the tick started runs to its end before the clock moves on.
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (program.siteBusy())
                QThread::usleep(200);
        } while (program.siteBusy());
        while (added < Ending && endingAt(added, days) <= second) {
            registerAuction(program, auctionId(Registered + added));
            ++added;
        }
        if ((second + tickSeconds) % 3600 < tickSeconds)
            takeRecord();
        if (second < Day && second + tickSeconds >= Day)
            afterFirstDay = usage();
        clock.advance(tickSeconds);
    }
    const Usage afterWeek = usage();

    // What became of every registration.
    std::map<QString, int> states;
    int bidOn = 0;
    int meantToBeBidOn = 0;
    auto list = program.auctionList();
    const int rows = list ? list->listCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const QString id = program.cell(row, QStringLiteral("オークションID"));
        ++states[program.cell(row, QStringLiteral("状態"))];
        const auto* auction = site.simulator().state().house.auction(id);
        if (auction && auction->end() <= clock.currentDateTime()) {
            ++meantToBeBidOn;
            for (const auto& bid : auction->history())
                bidOn += bid.rival ? 0 : 1;
        }
    }
    QStringList keys, values;
    IniFile::getIniSection(QStringLiteral("AuctionID"), settings, keys, values);
    takeRecord();

    out << QStringLiteral("%1 simulated days in %2 s of real time, a tick every %3 s\n")
               .arg(days)
               .arg(wall.elapsed() / 1000)
               .arg(tickSeconds);
    out << QStringLiteral("resident memory: %1 KiB after the first day, %2 KiB after the week (%3 %)\n")
               .arg(afterFirstDay.residentKiB)
               .arg(afterWeek.residentKiB)
               .arg(percentOver(afterWeek.residentKiB, afterFirstDay.residentKiB), 0, 'f', 1);
    out << QStringLiteral("open descriptors: %1 after the first day, %2 after the week (%3 %)\n")
               .arg(afterFirstDay.descriptors)
               .arg(afterWeek.descriptors)
               .arg(percentOver(afterWeek.descriptors, afterFirstDay.descriptors), 0, 'f', 1);
    out << QStringLiteral("sign-ins accepted at day: %1\n").arg(signIns.join(QStringLiteral(", ")));
    out << QStringLiteral("registrations: %1 in the list, %2 in the settings file (%3 expected)\n")
               .arg(rows)
               .arg(keys.size())
               .arg(Registered + Ending);
    QStringList stateCounts;
    for (const auto& [state, count] : states)
        stateCounts << QStringLiteral("%1 %2").arg(state.isEmpty() ? QStringLiteral("(none)") : state).arg(count);
    out << QStringLiteral("states: %1\n").arg(stateCounts.join(QStringLiteral(", ")));
    out << QStringLiteral("ended auctions bid on: %1 bids for %2 auctions\n").arg(bidOn).arg(meantToBeBidOn);
    out.flush();
    program.stop();
    Clock::install(nullptr);
    return rows == Registered + Ending && keys.size() == Registered + Ending && bidOn == meantToBeBidOn ? 0 : 1;
}
