/*
 * Checks that killing a settings writer in mid-write never leaves a cut-short or mixed value
 * behind. The file is first seeded with a complete big value and an unrelated key. In each of
 * three rounds the ini_writer_child process is started on that file, and the test waits until a
 * non-empty temporary file beside it shows a write under way. It then kills the child and reads
 * both keys back. The big value must keep its full size and one letter throughout.
 */
#include "common/IniFile.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

constexpr int BigSize = 4 * 1024 * 1024;

// True while the child has a temporary file beside the settings file, i.e. a write is under way.
bool writeUnderWay(const QString& folder)
{
    const auto entries = QDir(folder).entryInfoList({QStringLiteral("velmoro.ini.*")}, QDir::Files);
    for (const auto& e : entries) {
        if (e.size() > 0)
            return true;
    }
    return false;
}

TEST(IniInterruptedWrite, KilledWriterLeavesACompleteFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("velmoro.ini"));
    ASSERT_TRUE(IniFile::setIniValue(QStringLiteral("Keep"), QStringLiteral("LoginID"), QStringLiteral("user"), path));
    // Seeded with 'A', so a read after the kill may see A, B or C, but only one of them.
    ASSERT_TRUE(IniFile::setIniValue(QStringLiteral("S"), QStringLiteral("big"), QString(BigSize, u'A'), path));

    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/ini_writer_child");
    int killedMidWrite = 0;
    for (int round = 0; round < 3; ++round) {
        QProcess proc;
        proc.start(child, {path, QString::number(BigSize)});
        ASSERT_TRUE(proc.waitForStarted(10000));
        // The child prints its line only after its first full write, so waiting for output ensures
        // a write loop is running.
        ASSERT_TRUE(proc.waitForReadyRead(30000));
        QElapsedTimer t;
        t.start();
        while (!writeUnderWay(dir.path()) && t.elapsed() < 10000)
            QThread::usleep(200);
        // Checked again because the wait above may have ended on its time limit rather than on a
        // write.
        if (writeUnderWay(dir.path()))
            ++killedMidWrite;
        proc.kill(); // SIGKILL: no chance to finish or clean up
        proc.waitForFinished(10000);

        // Allowing one character more than expected lets an over-long value show up instead of
        // being cut to size.
        const QString big = IniFile::getIniValue(QStringLiteral("S"), QStringLiteral("big"), path, BigSize + 1);
        ASSERT_EQ(big.size(), BigSize) << "round " << round;
        EXPECT_EQ(big.count(big.front()), BigSize) << "a value mixed from two writes";
        EXPECT_EQ(IniFile::getIniValue(QStringLiteral("Keep"), QStringLiteral("LoginID"), path),
                  QStringLiteral("user"));
    }
    EXPECT_GT(killedMidWrite, 0) << "the writer was never caught mid-write";
}

} // namespace
