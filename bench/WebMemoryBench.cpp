// What the web page costs a machine that runs Velmoro all the time: the real program without a screen,
// signed in to the simulator process with a hundred registrations, started with the page off and with
// it on (plain HTTP on 127.0.0.1, and HTTPS on 127.0.0.1 with a certificate made on first use, as a home
// network address gets it), its resident memory read once it has idled. The modes take turns.
//   bench_webmemory [RUNS] [IDLE_SECONDS]
#include "RealProgramRun.h"

#include "common/TextCodec.h"
#include "webservice/PasswordHash.h"
#include "webservice/ServerCertificate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <vector>

namespace {

// The number of registrations that accountAndRegistrations writes into each mode's settings and
// that each summary line prints; the scenario JSON spells out its own count of 100.
constexpr int Auctions = 100;

using namespace velmoro::RealProgramRun;

// Prints only the failure reasons and the one summary line for each mode.
QTextStream out(stdout);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // With no arguments there are 3 runs of 20 idle seconds; a non-numeric argument gives 0 from
    // atoi, and std::max raises that to 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int idleSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const QString binDir = QCoreApplication::applicationDirPath();
    // The base settings, certificate, key, per-mode settings and runtime directory all live here
    // and are removed with the folder when main returns.
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("base.ini"));
    QProcess simulator;
    // The simulator writes base.ini, and it is read back below as the part every mode shares; if
    // it does not start, the bench ends with status 1.
    if (!startSimulator(simulator,
                        folder,
                        R"({"name": "webmemory", "accounts": [{"id": "alice", "password": "secret"}],
            "auctions": [{"id": "b1#", "title": "出品物 # 美品 送料無料", "startPrice": 1000, "bidUnit": 100,
                          "endsIn": 86400, "spacing": 30, "count": 100}]})",
                        base))
        return 1;
    // Appended after the shared part in every mode's settings, before that mode's [Web] section.
    const QString account = accountAndRegistrations(Auctions);
    // If hashing fails, the settings get an empty PasswordHash value and the run continues.
    const QString hash = velmoro::PasswordHash::make(QStringLiteral("bench-pass-1")).value_or(QString());
    QString error;
    // If making the certificate fails, the pair is empty and so are the files written from it;
    // error is not printed.
    const auto certificate = velmoro::ServerCertificate::make({}, {}, QDateTime::currentDateTime(), &error)
                                 .value_or(velmoro::ServerCertificate::Pair{});
    // Both PEM files are written once, before any run; a short write ends the bench with status 1.
    for (const auto& [name, pem] :
         {std::pair{"cert.pem", certificate.certificatePem}, std::pair{"key.pem", certificate.keyPem}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(pem) != pem.size())
            return 1;
    }
    // Each run measures the modes in this order. Both page modes add a [Web] section with Port=0,
    // and the HTTPS mode also points at the two files written above.
    const struct
    {
        const char* name;
        QString web;
    } modes[] = {
        {"page off", QString()},
        {"page on, HTTP on 127.0.0.1", QStringLiteral("[Web]\r\nEnabled=1\r\nPort=0\r\nPasswordHash=%1\r\n").arg(hash)},
        {"page on, HTTPS on 127.0.0.1",
         QStringLiteral("[Web]\r\nEnabled=1\r\nPort=0\r\nPasswordHash=%1\r\nCertificate=%2\r\nKey=%3\r\n")
             .arg(hash, folder.filePath(QStringLiteral("cert.pem")), folder.filePath(QStringLiteral("key.pem")))},
    };
    QByteArray common;
    {
        QFile file(base);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        common = file.readAll();
    }
    // A private runtime directory, owner-only, is given to each started program as
    // XDG_RUNTIME_DIR.
    const QString runtime = folder.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::vector<double> memory[std::size(modes)];
    // The modes take turns within every run (off, HTTP, HTTPS, off, ...), so slow drift on the
    // machine spreads over all modes instead of landing on one.
    for (int run = 0; run < runs; ++run) {
        for (size_t mode = 0; mode < std::size(modes); ++mode) {
            // Each mode has its own file, rewritten every run: the shared bytes, then the account
            // and [Web] text converted to CP932.
            const QString settings = folder.filePath(QStringLiteral("velmoro-%1.ini").arg(mode));
            QFile file(settings);
            if (!file.open(QIODevice::WriteOnly)
                || file.write(common + velmoro::TextCodec::toCp932(account + modes[mode].web)) < 0)
                return 1;
            file.close();
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
            // With no display variables and no platform override, the program cannot reach a
            // screen, so only --headless is measured.
            for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                environment.remove(QString::fromLatin1(display));
            program.setProcessEnvironment(environment);
            QByteArray errors;
            // Standard error is collected as it arrives; the waits below look for the program's
            // messages in it.
            QObject::connect(
                &program, &QProcess::readyReadStandardError, [&] { errors += program.readAllStandardError(); });
            program.start(binDir + QStringLiteral("/Velmoro"),
                          {QStringLiteral("--settings"), settings, QStringLiteral("--headless")});
            // Polls for up to 30 s; "countdown started" is the sign that the logic is up and
            // running.
            if (!waitFor([&] { return errors.contains("countdown started"); }, 30000)) {
                out << "the countdown did not start:\n" << QString::fromUtf8(errors) << '\n';
                return 1;
            }
            // Only the page modes wait, up to 5 s more, for the web page's start message.
            if (!modes[mode].web.isEmpty()
                && !waitFor([&] { return errors.contains("the web page is on at"); }, 5000)) {
                out << "the web page did not start:\n" << QString::fromUtf8(errors) << '\n';
                return 1;
            }
            // The condition is never true, so this just lets idleSeconds pass while events run,
            // and the program has gone idle before its memory is read.
            waitFor([] { return false; }, idleSeconds * 1000);
            memory[mode].push_back(residentMiB(program.processId()));
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
            program.waitForFinished(15000);
        }
    }
    for (size_t mode = 0; mode < std::size(modes); ++mode) {
        std::vector<double>& values = memory[mode];
        // After sorting, index size/2 is the median: with 3 runs it is index 1, and with 4 runs it
        // is index 2, the upper of the two middle values.
        std::sort(values.begin(), values.end());
        out << QStringLiteral("headless, %1 registrations, %2: resident memory idle median %3 MiB (min %4, max %5, %6 "
                              "runs)\n")
                   .arg(Auctions)
                   .arg(QString::fromLatin1(modes[mode].name))
                   .arg(values[values.size() / 2], 0, 'f', 1)
                   .arg(values.front(), 0, 'f', 1)
                   .arg(values.back(), 0, 'f', 1)
                   .arg(values.size());
    }
    // The simulator serves every run, so it is stopped only after all modes are measured.
    simulator.kill();
    simulator.waitForFinished();
    return 0;
}
