/*
 * Polls the shared flags every PollMs through PreciseSleep, so sign-ins wait for confirmations and
 * bids wait for sign-ins; close ends both kinds of wait.
 */
#include "SessionGate.h"

#include "auction/PreciseSleep.h"
#include "common/Clock.h"

namespace velmoro {

QCoro::Task<> SessionGate::beginSignIn()
{
    // Another sign-in under way ends first: one replaced jar at a time.
    while ((m_confirmations > 0 || m_signingIn) && !m_closed)
        co_await PreciseSleep{PollMs};
    m_signingIn = true;
}

QCoro::Task<SessionGate::Wait> SessionGate::awaitSession(qint64 latestMs)
{
    if (!m_signingIn)
        co_return Wait::None;
    while (m_signingIn) {
        if (m_closed)
            co_return Wait::GaveUp;
        const qint64 now = Clock::now().toMSecsSinceEpoch();
        if (latestMs > 0 && now >= latestMs)
            co_return Wait::GaveUp;
        // The sleep never runs past latestMs, so a deadline is kept to within the poll.
        co_await PreciseSleep{latestMs > 0 ? std::min(PollMs, latestMs - now) : PollMs};
    }
    co_return Wait::UntilSignedIn;
}

} // namespace velmoro
