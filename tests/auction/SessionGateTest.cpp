#include "auction/SessionGate.h"

#include "common/Clock.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using velmoro::Clock;
using velmoro::SessionGate;
using Wait = SessionGate::Wait;

namespace {

qint64 nowMs()
{
    return Clock::now().toMSecsSinceEpoch();
}

// A bid meets the gate: it goes at once when no sign-in runs, waits for one that ends in time, and
// gives up waiting at the latest instant it was given.
TEST(SessionGate, ABidWaitsForASignInOnlyAsLongAsItsMomentAllows)
{
    const struct
    {
        const char* what;
        bool signingIn;
        int signInEndsInMs; // from the bid's arrival at the gate
        int latestInMs; // 0: no limit
        Wait expected;
    } cases[] = {
        {"no sign-in", false, 0, 200, Wait::None},
        {"a sign-in that ends in time", true, 50, 3000, Wait::UntilSignedIn},
        {"a sign-in that ends too late", true, 1500, 100, Wait::GaveUp},
        {"a sign-in and no moment", true, 80, 0, Wait::UntilSignedIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionGate gate;
        if (c.signingIn)
            QCoro::waitFor(gate.beginSignIn());
        QTimer::singleShot(c.signInEndsInMs, [&gate] { gate.endSignIn(); });
        const qint64 latest = c.latestInMs > 0 ? nowMs() + c.latestInMs : 0;
        EXPECT_EQ(QCoro::waitFor(gate.awaitSession(latest)), c.expected);
        if (latest > 0)
            EXPECT_LT(nowMs(), latest + 700) << "waited for the sign-in past the latest instant";
        // The timer must not outlive its gate.
        QTest::qWait(c.signInEndsInMs + 10);
    }
}

// Begins a sign-in at the gate and notes when it may go ahead.
QCoro::Task<> beginSignIn(SessionGate& gate, bool& begun)
{
    co_await gate.beginSignIn();
    begun = true;
}

// A sign-in begins only once the confirmations in flight are answered, and one sign-in at a time.
TEST(SessionGate, ASignInWaitsForConfirmationsInFlightAndForAnotherSignIn)
{
    SessionGate gate;
    auto confirmation = std::make_unique<SessionGate::Confirmation>(gate);
    EXPECT_EQ(gate.confirmationsInFlight(), 1);
    bool begun = false;
    QCoro::Task<> signIn = beginSignIn(gate, begun);
    QTest::qWait(50);
    EXPECT_FALSE(begun);
    confirmation.reset();
    QCoro::waitFor(std::move(signIn));
    EXPECT_TRUE(begun);
    EXPECT_TRUE(gate.signingIn());
    bool second = false;
    QCoro::Task<> next = beginSignIn(gate, second);
    QTest::qWait(50);
    EXPECT_FALSE(second);
    gate.endSignIn();
    QCoro::waitFor(std::move(next));
    EXPECT_TRUE(second);
    // Closed, nothing waits any more.
    gate.close();
    EXPECT_EQ(QCoro::waitFor(gate.awaitSession(0)), Wait::GaveUp);
}

} // namespace
