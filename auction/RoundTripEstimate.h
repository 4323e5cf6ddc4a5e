#pragma once

#include <QtGlobal>

namespace velmoro {

// The site's round trip as the program's own requests see it: a running average in which a
// request of the bid exchange counts as much as four others, since a bid's confirmation travels
// as they do.
class RoundTripEstimate
{
public:
    static constexpr int FetchWeight = 1;
    static constexpr int BidWeight = 4;
    // Longer than this is a stall, not the network's round trip.
    static constexpr qint64 LongestMs = 10'000;

    void note(qint64 ms, int weight = FetchWeight);
    // 0 before the first request.
    qint64 roundTripMs() const { return m_ms; }
    qint64 oneWayMs() const { return m_ms / 2; }

private:
    qint64 m_ms = 0;
    bool m_any = false;
};

} // namespace velmoro
