#include "RoundTripEstimate.h"

namespace velmoro {

void RoundTripEstimate::note(qint64 ms, int weight)
{
    if (ms < 0 || ms > LongestMs || weight <= 0)
        return;
    if (!m_any) {
        m_ms = ms;
        m_any = true;
        return;
    }
    // Each request moves the average by weight/8 of its difference: a few bids outweigh old fetches,
    // one slow request does not.
    m_ms += (ms - m_ms) * qMin(weight, 8) / 8;
}

} // namespace velmoro
