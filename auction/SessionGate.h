#pragma once

#include <QtGlobal>

#include <QCoro/QCoroTask>

namespace velmoro {

// Keeps the signed-in session whole between sign-ins and bids. A sign-in begins only once no
// confirmation is in flight (the site may drop the session a confirmation went out on), and works on
// a copy of the cookie jar that replaces the session's only when it is done. A bid begins on the
// session a sign-in under way is about to bring, unless waiting for it would miss the bid's moment;
// it then goes out on the current one.
class SessionGate
{
public:
    // Spared beyond the round trips a bid still needs when it stops waiting for a sign-in.
    static constexpr qint64 SpareMs = 300;
    // How often a waiter looks again.
    static constexpr qint64 PollMs = 10;

    bool signingIn() const { return m_signingIn; }
    // No one waits at the gate any more: waits end at once.
    void close() { m_closed = true; }
    int confirmationsInFlight() const { return m_confirmations; }

    // Resumes once no confirmation is in flight, with the sign-in marked under way; endSignIn() ends it.
    QCoro::Task<> beginSignIn();
    void endSignIn() { m_signingIn = false; }

    enum class Wait { None, UntilSignedIn, GaveUp };
    // Resumes once no sign-in is under way, or at latestMs (ms since the epoch; 0: no limit) with one
    // still under way. Says whether it waited, and whether it gave up.
    QCoro::Task<Wait> awaitSession(qint64 latestMs);

    // A confirmation is on its way to the site until its answer or failure.
    class Confirmation
    {
    public:
        explicit Confirmation(SessionGate& gate)
            : m_gate(gate)
        {
            ++m_gate.m_confirmations;
        }
        ~Confirmation() { --m_gate.m_confirmations; }
        Confirmation(const Confirmation&) = delete;
        Confirmation& operator=(const Confirmation&) = delete;

    private:
        SessionGate& m_gate;
    };

private:
    bool m_signingIn = false;
    bool m_closed = false;
    int m_confirmations = 0;
};

} // namespace velmoro
