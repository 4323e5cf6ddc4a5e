/*
 * Runs the registration_child program on one settings file 12 times, killing it after a random
 * short delay each time. After each kill the test checks three things: the AuctionID section still
 * reads, every registration the child reported is in it, and a setting written beforehand is
 * unchanged.
 */
#include "support/TempDir.h"

#include "common/IniFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// The program killed outright (power cut, SIGKILL) while the user registers auctions: every
// registration whose write had finished reads back, and the file always reads.
TEST(KilledWhileRegistering, EveryFinishedRegistrationReadsBackAfterEachKill)
{
    test::TempDir folder;
    const QString settings = folder.file(QStringLiteral("velmoro.ini"));
    // Reflesh is written before any child runs. It is re-read after every kill to show that the
    // child's rewrites kept the other section intact.
    ASSERT_TRUE(IniFile::setIniValue(
        QStringLiteral("Application Setting"), QStringLiteral("Reflesh"), QStringLiteral("1"), settings));
    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/registration_child");
    QStringList finished;
    QRandomGenerator random(20261213);
    // The id number the child starts from. Each round continues after the last reported id, so the
    // ids of different rounds never repeat.
    long next = 1;
    for (int round = 0; round < 12; ++round) {
        QProcess process;
        process.start(child, {settings, QString::number(next)});
        ASSERT_TRUE(process.waitForStarted(10000));
        QByteArray output;
        // Waiting for "started" makes the random delay count from when the child begins
        // registering, not from its launch.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                output += process.readAllStandardOutput();
                return output.contains("started\n");
            },
            20000))
            << "round " << round;
        // Let it register for a while, then kill it wherever it is.
        QTest::qWait(static_cast<int>(random.bounded(30, 250)));
        process.kill();
        ASSERT_TRUE(process.waitForFinished(10000));
        // Output the child wrote before it was killed but that had not yet been read is collected
        // here, so no report is missed.
        output += process.readAllStandardOutput();
        for (const QByteArray& line : output.split('\n')) {
            // Lines beginning with 'k' are the child's reports of registrations whose write has
            // finished. finished accumulates them across all rounds.
            if (line.startsWith('k'))
                finished << QString::fromLatin1(line);
        }
        ASSERT_FALSE(finished.isEmpty()) << "round " << round << ": nothing registered before the kill";
        // mid(1) drops the leading 'k', so "k17" gives 17 and the next child starts at 18.
        next = finished.back().mid(1).toLong() + 1;

        QStringList keys, values;
        ASSERT_TRUE(IniFile::getIniSection(QStringLiteral("AuctionID"), settings, keys, values)) << "round " << round;
        for (const QString& id : std::as_const(finished))
            ASSERT_TRUE(keys.contains(id)) << "round " << round << ": " << id.toStdString() << " lost";
        EXPECT_EQ(IniFile::getIniValue(QStringLiteral("Application Setting"), QStringLiteral("Reflesh"), settings),
                  QStringLiteral("1"));
    }
    // More than 12 reports across 12 rounds shows that the kills did not all land before a second
    // registration.
    EXPECT_GT(finished.size(), 12);
}

} // namespace
