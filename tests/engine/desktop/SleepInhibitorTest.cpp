#include "PrivateBus.h"
#include "StandInLogind.h"

#include "common/Clock.h"
#include "engine/desktop/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>

#include <gtest/gtest.h>
#include <optional>

using namespace velmoro;
using velmoro::test::PrivateBus;
using velmoro::test::StandInLogind;

namespace {

// Serves both as the D-Bus call timeout and as the limit for every qWaitFor.
constexpr int WaitMs = 15000;
// The fixed start and end of the single line the inhibitor logs when it cannot get a lock. A test
// checks that a reason sits between them.
const char* const LogPrefix = "スリープ防止を利用できません: ";
const char* const LogSuffix = "。スリープ中は入札できません。";

// Every test gets a D-Bus daemon of its own; connections are named after the test and dropped with it.
class SleepInhibitorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.start()) << m_bus.error().toStdString();
        // The clock is installed only after the bus starts. If that ASSERT fails, SetUp returns
        // early, and TearDown's install of nullptr is then harmless.
        Clock::install(&m_clock);
    }

    void TearDown() override
    {
        // Uninstalled first because m_clock dies with the fixture, and nothing may keep pointing
        // at it.
        Clock::install(nullptr);
        // Named connections stay registered in QtDBus until they are disconnected, so each test
        // drops its own before its daemon goes.
        for (const QString& name : m_connectionNames)
            QDBusConnection::disconnectFromBus(name);
    }

    QDBusConnection connectAs(const QString& role, const QString& address = QString())
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // For example "SleepInhibitorTest.HoldsTheLockExactlyWhileNeeded.client". The test name
        // makes each name unique, so no test reuses a connection left over from another test's
        // bus.
        const QString name
            = QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name()) + u'.' + role;
        m_connectionNames << name;
        // An empty address means this test's private bus.
        return QDBusConnection::connectToBus(address.isEmpty() ? m_bus.address() : address, name);
    }

    // True once logind has handled every call that client sent it so far.
    static bool logindHasCaughtUp(const QDBusConnection& client)
    {
        // Sent on the client's own connection, so it queues behind every Inhibit that client
        // already sent.
        const QDBusPendingCall ping
            = client.asyncCall(QDBusMessage::createMethodCall(u"org.freedesktop.login1"_qs,
                                                              u"/org/freedesktop/login1"_qs,
                                                              u"org.freedesktop.login1.Manager"_qs,
                                                              u"Ping"_qs),
                               WaitMs);
        // qWaitFor keeps processing events while it waits. A timeout or an error reply counts as
        // not caught up.
        return QTest::qWaitFor([&ping] { return ping.isFinished(); }, WaitMs) && !ping.isError();
    }

    PrivateBus m_bus;
    // A fixed starting time. Only advance moves it, so the pause arithmetic below is exact.
    ManualClock m_clock{QDateTime(QDate(2024, 5, 1), QTime(21, 57, 0))};
    QStringList m_connectionNames;
};

TEST_F(SleepInhibitorTest, HoldsTheLockExactlyWhileNeeded)
{
    const QDBusConnection client = connectAs(u"client"_qs);
    const QDBusConnection service = connectAs(u"logind"_qs);
    ASSERT_TRUE(client.isConnected() && service.isConnected()) << client.lastError().message().toStdString();
    StandInLogind logind;
    ASSERT_TRUE(logind.registerOn(service)) << service.lastError().message().toStdString();
    QStringList log;
    std::optional<SleepInhibitor> inhibitor;
    // Held in an optional so the test can destroy the inhibitor mid-test with reset().
    inhibitor.emplace([&log](const QString& line) { log << line; }, client);
    const QString why = u"b1234567890 の入札まで 3 分"_qs;

    EXPECT_FALSE(inhibitor->held());
    inhibitor->setNeeded(true, why);
    // The lock arrives in a D-Bus reply, so held becomes true only once the event loop has
    // delivered it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhibitor->held(); }, WaitMs));
    ASSERT_EQ(logind.calls().size(), 1);
    const StandInLogind::Call& call = logind.calls().constFirst();
    EXPECT_EQ(call.what, u"sleep"_qs);
    EXPECT_EQ(call.who, u"Velmoro"_qs);
    EXPECT_EQ(call.why, why);
    EXPECT_EQ(call.mode, u"block"_qs);
    EXPECT_EQ(logind.locksHeld(), 1);

    // Still needed, tick after tick: the one lock is kept, nothing more is asked.
    for (int tick = 0; tick < 3; ++tick)
        inhibitor->setNeeded(true, why);
    // Lets any Inhibit the three repeats might have sent reach logind before the calls are
    // counted.
    ASSERT_TRUE(logindHasCaughtUp(client));
    EXPECT_EQ(logind.calls().size(), 1);
    EXPECT_TRUE(inhibitor->held());
    EXPECT_EQ(logind.locksHeld(), 1);

    // Released at once when no longer needed, and again on a second false.
    for (int tick = 0; tick < 2; ++tick) {
        inhibitor->setNeeded(false, QString());
        // Release takes effect within the call itself: held and locksHeld are checked with no
        // waiting.
        EXPECT_FALSE(inhibitor->held());
        EXPECT_EQ(logind.locksHeld(), 0);
    }

    // The next bid takes it again.
    inhibitor->setNeeded(true, why);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhibitor->held(); }, WaitMs));
    // A second Inhibit is counted only because the first lock was released.
    EXPECT_EQ(logind.calls().size(), 2);
    EXPECT_EQ(logind.locksHeld(), 1);

    // Closing the program lets go of it too.
    inhibitor.reset();
    EXPECT_EQ(logind.locksHeld(), 0);
    // The success path writes nothing to the log.
    EXPECT_EQ(log, QStringList());
}

TEST_F(SleepInhibitorTest, ChangesOfMindWhileLogindAnswersLeaveNoStrayLock)
{
    // Each case names the needed values given while the first Inhibit is still unanswered, and
    // whether the lock should be held once all settles.
    const struct
    {
        const char* name;
        QList<bool> whileWaiting; // needed values given before logind's answer arrives
        bool heldAfter;
    } cases[] = {
        {"released", {false}, false},
        {"released and needed again", {false, true}, true},
        {"needed twice more", {true, true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Roles include the case name, so each iteration gets fresh connection names.
        const QDBusConnection client = connectAs(u"client."_qs + QString::fromUtf8(c.name));
        QDBusConnection service = connectAs(u"logind."_qs + QString::fromUtf8(c.name));
        StandInLogind logind;
        ASSERT_TRUE(logind.registerOn(service));
        QStringList log;
        SleepInhibitor inhibitor([&log](const QString& line) { log << line; }, client);

        inhibitor.setNeeded(true, u"入札"_qs);
        // The request is under way as soon as setNeeded returns.
        EXPECT_TRUE(inhibitor.waiting());
        for (bool needed : c.whileWaiting)
            inhibitor.setNeeded(needed, u"入札"_qs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !inhibitor.waiting(); }, WaitMs));
        ASSERT_TRUE(logindHasCaughtUp(client));

        EXPECT_EQ(logind.calls().size(), 1);
        EXPECT_EQ(inhibitor.held(), c.heldAfter);
        // Polled rather than checked once, since a lock that came in after being dropped can be
        // closed some time after waiting clears.
        EXPECT_TRUE(QTest::qWaitFor([&] { return logind.locksHeld() == (c.heldAfter ? 1 : 0); }, WaitMs));
        EXPECT_EQ(log, QStringList());
        service.unregisterService(u"org.freedesktop.login1"_qs);
    }
}

// The inhibitor is destroyed while its Inhibit is still pending. The lock logind grants afterwards
// must still end up closed.
TEST_F(SleepInhibitorTest, GoingAwayWhileLogindAnswersLeavesNoStrayLock)
{
    const QDBusConnection client = connectAs(u"client"_qs);
    const QDBusConnection service = connectAs(u"logind"_qs);
    StandInLogind logind;
    ASSERT_TRUE(logind.registerOn(service));
    {
        SleepInhibitor inhibitor([](const QString&) {}, client);
        inhibitor.setNeeded(true, u"入札"_qs);
        EXPECT_TRUE(inhibitor.waiting());
    }
    // Makes sure the orphaned Inhibit was handled before the lock count is read.
    ASSERT_TRUE(logindHasCaughtUp(client));
    EXPECT_EQ(logind.calls().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return logind.locksHeld() == 0; }, WaitMs));
}

// Ways of having no inhibitor. The program says so once, asks again only after a pause, quietly, and
// holds the lock as usual once logind does answer.
struct Unavailable
{
    // Names the case in test names and output.
    const char* name;
    // False makes the client connect to deadAddress, so it never reaches a bus.
    bool busReachable;
    std::optional<StandInLogind::Answer> logind; // nothing: nobody owns logind's name
};

// Lets gtest print a parameter by its name.
void PrintTo(const Unavailable& unavailable, std::ostream* os)
{
    *os << unavailable.name;
}

class SleepInhibitorUnavailable : public SleepInhibitorTest, public testing::WithParamInterface<Unavailable>
{
};

TEST_P(SleepInhibitorUnavailable, TellsOnceAndWorksOnceLogindAnswers)
{
    const Unavailable& c = GetParam();
    // With the bus unreachable, the client connects to a socket no daemon listens on.
    const QDBusConnection client = connectAs(u"client"_qs, c.busReachable ? QString() : m_bus.deadAddress());
    ASSERT_EQ(client.isConnected(), c.busReachable);
    const QDBusConnection service = connectAs(u"logind"_qs);
    StandInLogind logind(c.logind.value_or(StandInLogind::Answer::Lock));
    if (c.logind) {
        ASSERT_TRUE(logind.registerOn(service));
    }
    QStringList log;
    SleepInhibitor inhibitor([&log](const QString& line) { log << line; }, client);
    const QString why = u"入札まで 2 分"_qs;

    inhibitor.setNeeded(true, why);
    // Waits for both the log line and the end of waiting. In the silent case this requires the
    // inhibitor to give up within WaitMs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.isEmpty() && !inhibitor.waiting(); }, WaitMs));
    EXPECT_FALSE(inhibitor.held());
    ASSERT_EQ(log.size(), 1);
    const QString line = log.constFirst();
    EXPECT_TRUE(line.startsWith(QString::fromUtf8(LogPrefix))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QString::fromUtf8(LogSuffix))) << line.toStdString();
    // Something beyond the fixed prefix and suffix must be present: the reason.
    EXPECT_GT(line.size(), QString::fromUtf8(LogPrefix).size() + QString::fromUtf8(LogSuffix).size())
        << "no reason given";

    // Within the pause nothing is asked, however often the lock is wanted.
    for (bool needed : {true, true, false, true, false, true})
        inhibitor.setNeeded(needed, why);
    // Puts the clock one second short of the pause since the failure. Every setNeeded before that,
    // true or false, must send nothing.
    m_clock.advance(SleepInhibitor::RetryPauseSeconds - 1);
    inhibitor.setNeeded(true, why);
    // Inside the pause no call is made, so nothing is awaited.
    EXPECT_FALSE(inhibitor.waiting());
    if (c.logind) {
        ASSERT_TRUE(logindHasCaughtUp(client));
        EXPECT_EQ(logind.calls().size(), 1);
    }

    // After it, one new attempt: it succeeds if logind now answers, and fails without a new line if not.
    if (c.busReachable) {
        // From here on a reachable logind hands out locks. In the no-logind case it appears only
        // now.
        logind.setAnswer(StandInLogind::Answer::Lock);
        if (!c.logind) {
            ASSERT_TRUE(logind.registerOn(service));
        }
    }
    // The total advance now equals RetryPauseSeconds exactly, so a retry is allowed at the pause
    // itself.
    m_clock.advance(1);
    inhibitor.setNeeded(true, why);
    // Without a bus, the retry fails at once and never enters waiting.
    EXPECT_EQ(inhibitor.waiting(), c.busReachable);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inhibitor.waiting(); }, WaitMs));
    EXPECT_EQ(inhibitor.held(), c.busReachable);
    EXPECT_EQ(logind.locksHeld(), c.busReachable ? 1 : 0);
    // A failed retry adds no second line.
    EXPECT_EQ(log.size(), 1);
}

// Test names take the case name, for example TellsOnceAndWorksOnceLogindAnswers/NoBus.
INSTANTIATE_TEST_SUITE_P(Cases,
                         SleepInhibitorUnavailable,
                         testing::Values(Unavailable{"NoBus", false, std::nullopt},
                                         Unavailable{"NoLogind", true, std::nullopt},
                                         Unavailable{"LogindRefuses", true, StandInLogind::Answer::Refuse},
                                         Unavailable{"LogindNeverAnswers", true, StandInLogind::Answer::Silence}),
                         [](const testing::TestParamInfo<Unavailable>& info) { return std::string(info.param.name); });

} // namespace
