/*
 * Helpers for benchmarks that run the real program and the simulator as separate processes.
 * startSimulator writes the scenario into the temporary folder, launches the simulator binary that
 * sits beside this executable, and uses waitFor to poll until the simulator has written its port
 * file. accountAndRegistrations builds the client's settings text. residentMiB samples a process's
 * memory from /proc. report prints a sorted series of measurements.
 */
#include "RealProgramRun.h"

#include "common/TextEncryption.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>

namespace velmoro::RealProgramRun {

bool waitFor(const std::function<bool()>& ready, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // ready is checked before the deadline, so a condition that already holds returns true at
    // once, even when ms is 0. Each pass runs events for up to 10 ms and then sleeps 2 ms, which
    // keeps the loop from spinning.
    while (!ready()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

bool startSimulator(QProcess& simulator,
                    const QTemporaryDir& folder,
                    const QByteArray& scenario,
                    const QString& clientSettings)
{
    const QString scenarioPath = folder.filePath(QStringLiteral("scenario.json"));
    {
        QFile file(scenarioPath);
        // A failed open or a short write gives up before any process starts. The inner block
        // closes the file, so the simulator reads the whole scenario.
        if (!file.open(QIODevice::WriteOnly) || file.write(scenario) != scenario.size())
            return false;
    }
    const QString portFile = folder.filePath(QStringLiteral("port"));
    // Port 0 lets the simulator pick a free port and write it to the port file. The wait below
    // treats a non-empty file as started and allows 10 s.
    simulator.start(QCoreApplication::applicationDirPath() + QStringLiteral("/velmoro-sitesim"),
                    {QStringLiteral("--port"),
                     QStringLiteral("0"),
                     QStringLiteral("--scenario"),
                     scenarioPath,
                     QStringLiteral("--port-file"),
                     portFile,
                     QStringLiteral("--client-settings"),
                     clientSettings});
    if (!waitFor([&] { return QFile(portFile).size() > 0; }, 10000)) {
        QTextStream(stdout) << "the simulator did not start\n";
        return false;
    }
    return true;
}

QString accountAndRegistrations(int auctions)
{
    QString text = QStringLiteral("[Application Setting]\r\nLoginID=alice\r\nEncodedPasswd=%1\r\n[AuctionID]\r\n")
                       .arg(TextEncryption::encodePassword(QStringLiteral("secret")));
    // Ids are "b1" followed by the index zero-padded to four digits. For example, i = 7 gives
    // b10007 with price 1507.
    for (int i = 1; i <= auctions; ++i)
        text += QStringLiteral("b1%1=%2,15,1,一発,\r\n").arg(i, 4, 10, QChar(u'0')).arg(1500 + i);
    return text;
}

void report(const char* what, std::vector<double> values, const char* unit)
{
    // values is taken by copy, so sorting leaves the caller's series alone. The median is the
    // element at size / 2, the upper middle for an even count: 4 values give index 2.
    std::sort(values.begin(), values.end());
    QTextStream(stdout) << QStringLiteral("%1: min %2 %5, median %3 %5, max %4 %5 (%6 runs)\n")
                               .arg(QString::fromLatin1(what))
                               .arg(values.front(), 0, 'f', 1)
                               .arg(values[values.size() / 2], 0, 'f', 1)
                               .arg(values.back(), 0, 'f', 1)
                               .arg(QString::fromLatin1(unit))
                               .arg(values.size());
}

} // namespace velmoro::RealProgramRun
