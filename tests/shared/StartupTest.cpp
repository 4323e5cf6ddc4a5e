/*
 * Checks that AppPath ends in exactly one separator, and how single-instance start-up behaves. The
 * single-instance tests start the single_instance_probe helper from the test binary's folder as
 * child processes. Probe merges each child's output and collects it, so waitFor can look for a
 * line printed at any time. A fresh UUID in each title keeps runs from different tests, or from
 * other users of the machine, from meeting.
 */
#include "shared/AppPath.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

TEST(AppPath, ExactlyOneTrailingSeparator)
{
    EXPECT_EQ(AppPath::withTrailingSeparator(u"/opt/velmoro"_qs), u"/opt/velmoro/"_qs);
    EXPECT_EQ(AppPath::withTrailingSeparator(u"/opt/velmoro/"_qs), u"/opt/velmoro/"_qs);
    EXPECT_EQ(AppPath::withTrailingSeparator(u"/opt/velmoro//"_qs), u"/opt/velmoro/"_qs);
    EXPECT_EQ(AppPath::withTrailingSeparator(u"/"_qs), u"/"_qs);
    // getAppPath is the program's folder with one trailing slash added.
    EXPECT_EQ(AppPath::getAppPath(), QCoreApplication::applicationDirPath() + u'/');
}

class Probe
{
public:
    explicit Probe(const QStringList& args)
    {
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(QCoreApplication::applicationDirPath() + u"/single_instance_probe"_qs, args);
    }
    // The child is killed and waited for, so no probe outlives its test.
    ~Probe()
    {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    // Waits until the probe printed a line containing text.
    bool waitFor(const QString& text, int ms = 15000)
    {
        // The output collected so far counts too. So a line printed before an earlier waitFor
        // returned is still found. False comes only after ms of silence without the text.
        while (!m_seen.contains(text)) {
            if (!m_proc.waitForReadyRead(ms))
                return m_seen.contains(text);
            m_seen += QString::fromUtf8(m_proc.readAll());
        }
        return true;
    }
    QProcess& process() { return m_proc; }
    QString output()
    {
        m_seen += QString::fromUtf8(m_proc.readAll());
        return m_seen;
    }

private:
    QProcess m_proc;
    QString m_seen;
};

TEST(SingleInstance, SecondStartRestoresTheFirstWindowAndLeaves)
{
    const QString title = u"velmoro-test-"_qs + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Probe first({title});
    ASSERT_TRUE(first.waitFor(u"window minimized"_qs)) << first.output().toStdString();

    // The second start passes "q". The first window must then come back from minimized and receive
    // the key q, while the second leaves with code 0 and prints no "window".
    Probe second({title, u"q"_qs});
    ASSERT_TRUE(second.process().waitForFinished(15000));
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_FALSE(second.output().contains(u"window"_qs)) << "the second start created a window";

    EXPECT_TRUE(first.waitFor(u"restored"_qs)) << first.output().toStdString();
    EXPECT_TRUE(first.waitFor(u"key q"_qs)) << first.output().toStdString();
}

TEST(SingleInstance, OtherTitlesRunSideBySide)
{
    const QString base = u"velmoro-test-"_qs + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Probe a({base + u"-a"});
    Probe b({base + u"-b"});
    EXPECT_TRUE(a.waitFor(u"window minimized"_qs));
    EXPECT_TRUE(b.waitFor(u"window minimized"_qs));
}

TEST(SingleInstance, ALeftoverLockOfADeadInstanceDoesNotBlock)
{
    const QString title = u"velmoro-test-"_qs + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        Probe crashed({title});
        ASSERT_TRUE(crashed.waitFor(u"window minimized"_qs));
        crashed.process().kill(); // SIGKILL leaves the lock and socket files behind
        crashed.process().waitForFinished(5000);
    }
    // A start with the same title must show its window, despite the files the killed instance left
    // behind.
    Probe next({title});
    EXPECT_TRUE(next.waitFor(u"window minimized"_qs)) << next.output().toStdString();
}

} // namespace
