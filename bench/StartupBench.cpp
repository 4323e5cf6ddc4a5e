// From starting Velmoro to its countdown running (signed in, a thousand registrations loaded and, with
// windows, listed), and its resident memory once every auction has been fetched and the program idles:
// what a user with a long watch list waits for and pays. Measures the windowed program (main window
// shown) and the same program with --headless (no window at all). Runs the real program against the
// simulator process, both on 127.0.0.1; the program says "countdown started" on its standard error.
//   bench_startup [RUNS] [IDLE_SECONDS]   (memory is read IDLE_SECONDS after each mode's last start)
#include "RealProgramRun.h"

#include "common/TextCodec.h"

#include <QCoreApplication>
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

constexpr int Auctions = 1000;

using namespace velmoro::RealProgramRun;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int idleSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 120;
    const QString binDir = QCoreApplication::applicationDirPath();
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("velmoro.ini"));
    QProcess simulator;
    if (!startSimulator(simulator,
                        folder,
                        R"({"name": "startup", "accounts": [{"id": "alice", "password": "secret"}],
            "auctions": [{"id": "b1#", "title": "出品物 # 美品 送料無料", "startPrice": 1000, "bidUnit": 100,
                          "endsIn": 86400, "spacing": 30, "count": 1000}]})",
                        settings))
        return 1;
    {
        QFile file(settings);
        if (!file.open(QIODevice::Append)
            || file.write(velmoro::TextCodec::toCp932(accountAndRegistrations(Auctions))) < 0)
            return 1;
    }

    // A runtime folder of its own: a Velmoro the user runs meanwhile is neither reached nor in the way.
    const QString runtime = folder.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The two modes take turns, so a load that comes and goes on the machine falls on both alike.
    std::vector<double> startMs[2], memory[2];
    for (int run = 0; run < runs; ++run) {
        for (const bool headless : {false, true}) {
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
            if (headless) {
                for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                    environment.remove(QString::fromLatin1(display));
            } else {
                environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            }
            program.setProcessEnvironment(environment);
            QByteArray errors;
            QObject::connect(
                &program, &QProcess::readyReadStandardError, [&] { errors += program.readAllStandardError(); });
            QElapsedTimer timer;
            timer.start();
            QStringList arguments{QStringLiteral("--settings"), settings};
            if (headless)
                arguments << QStringLiteral("--headless");
            program.start(binDir + QStringLiteral("/Velmoro"), arguments);
            if (!waitFor([&] { return errors.contains("countdown started"); }, 30000)) {
                QTextStream(stdout) << "the countdown did not start:\n" << QString::fromUtf8(errors) << '\n';
                return 1;
            }
            startMs[headless].push_back(double(timer.elapsed()));
            if (run == runs - 1) {
                // Idle: every auction fetched once (a fetch about every 100 ms), then only the countdown.
                waitFor([] { return false; }, idleSeconds * 1000);
                memory[headless].push_back(residentMiB(program.processId()));
            }
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
            program.waitForFinished(15000);
        }
    }
    report("windowed: start to main window shown and counting down, 1,000 registrations", startMs[0], "ms");
    report("headless: start to counting down, 1,000 registrations", startMs[1], "ms");
    report("windowed: resident memory idle after fetching 1,000 registrations", memory[0], "MiB");
    report("headless: resident memory idle after fetching 1,000 registrations", memory[1], "MiB");
    simulator.kill();
    simulator.waitForFinished();
    return 0;
}
