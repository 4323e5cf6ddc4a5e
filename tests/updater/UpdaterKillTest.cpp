// VelmoroUpdate killed (SIGKILL) at random moments of its commit, again and again: the next start
// always leaves one whole release, the old or the new, every file of it.
#include "SimulatorProcess.h"
#include "UpdaterFolder.h"

#include "common/IniFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace velmoro;
using namespace velmoro::test;

namespace {

constexpr int FileCount = 60;
constexpr int OldFileCount = 50; // the rest are new in 1.1
constexpr int Rounds = 10;

QString pathOf(int i)
{
    const QString name = QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0'));
    switch (i % 3) {
    case 0:
        return QStringLiteral("lib/") + name + QStringLiteral(".so");
    case 1:
        return QStringLiteral("plugins/platforms/") + name;
    default:
        return name;
    }
}

QByteArray content(int i, bool fresh)
{
    return (fresh ? "new " : "old ") + QByteArray::number(i) + '\n' + QByteArray(4096, fresh ? 'n' : 'o');
}

QJsonObject scenario()
{
    QJsonArray files{QJsonObject{{u"name"_qs, u"Velmoro"_qs},
                                 {u"content"_qs, QString::fromUtf8(UpdaterFolder::launchScript(u"new"_qs))}}};
    for (int i = 0; i < FileCount; ++i)
        files.append(QJsonObject{{u"name"_qs, QStringLiteral("f%1").arg(i)},
                                 {u"path"_qs, pathOf(i)},
                                 {u"content"_qs, QString::fromLatin1(content(i, true))}});
    const QJsonArray releases{
        QJsonObject{{u"version"_qs, u"1.0"_qs}, {u"program"_qs, u"Velmoro"_qs}},
        QJsonObject{{u"version"_qs, u"1.1"_qs}, {u"program"_qs, u"Velmoro"_qs}, {u"files"_qs, files}}};
    return {{u"name"_qs, u"kill"_qs}, {u"update"_qs, QJsonObject{{u"releases"_qs, releases}}}};
}

bool prepareOld(UpdaterFolder& folder, const QString& updateHost)
{
    bool ok = folder.writeSettings(updateHost, u"1.0"_qs)
        && folder.writeFile(u"Velmoro"_qs, UpdaterFolder::launchScript(u"old"_qs), true);
    for (int i = 0; i < OldFileCount; ++i)
        ok = ok && folder.writeFile(pathOf(i), content(i, false));
    return ok;
}

QString journalOf(const UpdaterFolder& folder)
{
    return folder.root() + QStringLiteral("/app.update/journal");
}

// Runs the updater, killing it waitUs after its journal appears (never, when waitUs is negative).
// Returns how long the journal was seen to exist, in microseconds, and whether the kill found it.
struct Attempt
{
    qint64 journalUs = 0;
    bool killedMidCommit = false;
};

Attempt runAndKill(UpdaterFolder& folder, qint64 waitUs)
{
    const auto process = folder.startUpdater();
    Attempt attempt;
    bool killed = false;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer seen;
    while (process->state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        const bool journal = QFileInfo::exists(journalOf(folder));
        if (journal && !seen.isValid())
            seen.start();
        if (!journal && seen.isValid())
            break;
        if (seen.isValid() && waitUs >= 0 && seen.nsecsElapsed() / 1000 >= waitUs) {
            ::kill(static_cast<pid_t>(process->processId()), SIGKILL);
            killed = true;
            break;
        }
        QThread::usleep(20);
        process->waitForFinished(0);
    }
    if (seen.isValid())
        attempt.journalUs = seen.nsecsElapsed() / 1000;
    if (waitUs >= 0 && process->state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(process->processId()), SIGKILL);
    process->waitForFinished(60000);
    // Looked at only once the process is gone: it may still have run a step after the signal was sent.
    attempt.killedMidCommit = killed && QFileInfo::exists(journalOf(folder));
    return attempt;
}

// The next start: an updater that reaches no server, so all it does is recover. True when it said it
// finished or rolled back an interrupted commit.
bool expectWholeRelease(UpdaterFolder& folder, int round)
{
    EXPECT_TRUE(folder.writeSettings(u"http://127.0.0.1:"_qs + QString::number(closedPort()), std::nullopt));
    const UpdaterFolder::Run next = folder.runUpdater();
    EXPECT_TRUE(next.finished);
    const QString version = IniFile::getIniValue(u"Application Setting"_qs, u"version"_qs, folder.settingsPath());
    EXPECT_TRUE(version == u"1.0" || version == u"1.1") << "round " << round << ": " << version.toStdString();
    const bool fresh = version == u"1.1";
    EXPECT_EQ(folder.readFile(u"Velmoro"_qs),
              std::optional<QByteArray>(UpdaterFolder::launchScript(fresh ? u"new"_qs : u"old"_qs)))
        << "round " << round;
    int wrong = 0;
    for (int i = 0; i < FileCount; ++i) {
        const auto bytes = folder.readFile(pathOf(i));
        const bool expectedThere = fresh || i < OldFileCount;
        if (expectedThere ? bytes != std::optional<QByteArray>(content(i, fresh)) : bytes.has_value())
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "round " << round << ": files not of version " << version.toStdString();
    EXPECT_EQ(folder.stagingLeftovers(), QStringList()) << "round " << round;
    return next.errors.contains(u"the interrupted update"_qs);
}

TEST(UpdaterKill, EveryInterruptedCommitEndsAsOneWholeRelease)
{
    TempDir simFolder;
    SimulatorProcess simulator(simFolder.path(), scenario());
    ASSERT_EQ(simulator.error(), u""_qs);

    // How long a commit takes here: the kills are spread over that time and a little past it.
    qint64 commitUs = 0;
    {
        UpdaterFolder folder;
        ASSERT_EQ(folder.error(), u""_qs);
        ASSERT_TRUE(prepareOld(folder, simulator.base()));
        commitUs = runAndKill(folder, -1).journalUs;
        expectWholeRelease(folder, -1);
        EXPECT_EQ(IniFile::getIniValue(u"Application Setting"_qs, u"version"_qs, folder.settingsPath()), u"1.1"_qs);
    }
    const qint64 spreadUs = std::max<qint64>(commitUs * 5 / 4, 500);

    int midCommit = 0;
    int recovered = 0;
    QRandomGenerator random(20261213);
    for (int round = 0; round < Rounds; ++round) {
        UpdaterFolder folder;
        ASSERT_EQ(folder.error(), u""_qs);
        ASSERT_TRUE(prepareOld(folder, simulator.base()));
        const Attempt attempt = runAndKill(folder, static_cast<qint64>(random.bounded(spreadUs)));
        midCommit += attempt.killedMidCommit ? 1 : 0;
        recovered += expectWholeRelease(folder, round) ? 1 : 0;
    }
    // Kills that all missed the commit would prove nothing.
    EXPECT_GT(midCommit, 0) << "commit took " << commitUs << " us";
    std::printf(
        "commit %lld us; %d of %d kills landed mid-commit\n", static_cast<long long>(commitUs), midCommit, Rounds);
}

} // namespace
