/*
 * Counts failed sign-ins per address in m_records, where failed raises the count and sets
 * allowedFrom, waitSeconds reads it back, and succeeded drops the address. forgetOld prunes the
 * table before each failure is recorded, so its size stays bounded.
 */
#include "SignInThrottle.h"

#include <algorithm>

namespace velmoro {

// With FreeFailures at 5: failures 0–4 give 0, 5 gives 1 s, 6 gives 2 s, 7 gives 4 s, 14 gives 512
// s, and from 15 on the result is the 900 s cap.
qint64 SignInThrottle::waitAfter(int failures)
{
    if (failures < FreeFailures)
        return 0;
    const int doublings = failures - FreeFailures;
    // 2^10 s is past the longest wait already; no shift beyond that.
    return doublings >= 10 ? LongestWaitSeconds : std::min<qint64>(qint64(1) << doublings, LongestWaitSeconds);
}

qint64 SignInThrottle::waitSeconds(const QString& address, const QDateTime& now) const
{
    const auto found = m_records.constFind(address);
    if (found == m_records.constEnd() || !found->allowedFrom.isValid())
        return 0;
    // Rounded up: "wait 0 seconds" must never be told to an address that is still held back.
    const qint64 ms = now.msecsTo(found->allowedFrom);
    // Example: 1 ms left gives 1 s and 1500 ms gives 2 s; any time already passed gives 0.
    return ms <= 0 ? 0 : (ms + 999) / 1000;
}

qint64 SignInThrottle::failed(const QString& address, const QDateTime& now)
{
    forgetOld(now);
    Record& record = m_records[address];
    if (record.last.isValid() && record.last.secsTo(now) >= ForgetSeconds)
        record = Record{};
    ++record.failures;
    record.last = now;
    const qint64 wait = waitAfter(record.failures);
    // An invalid allowedFrom means no wait, which waitSeconds answers with 0.
    record.allowedFrom = wait > 0 ? now.addSecs(wait) : QDateTime();
    return wait;
}

void SignInThrottle::succeeded(const QString& address)
{
    m_records.remove(address);
}

void SignInThrottle::forgetOld(const QDateTime& now)
{
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (it->last.secsTo(now) >= ForgetSeconds)
            it = m_records.erase(it);
        else
            ++it;
    }
    // Evicts the entry with the oldest last until the size is below MostAddresses, leaving room
    // for the entry failed is about to add; each eviction scans the whole table.
    while (m_records.size() >= MostAddresses) {
        auto oldest = std::min_element(
            m_records.begin(), m_records.end(), [](const Record& a, const Record& b) { return a.last < b.last; });
        m_records.erase(oldest);
    }
}

} // namespace velmoro
