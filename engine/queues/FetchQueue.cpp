/*
 * Keeps the waiting auction IDs unique and hands out the earliest one not in progress.
 */
#include "FetchQueue.h"

#include <algorithm>

namespace velmoro {

void FetchQueue::pushData(const QString& auctionId)
{
    if (!m_ids.contains(auctionId))
        m_ids.append(auctionId);
}

QString FetchQueue::shiftData(const QSet<QString>& busy)
{
    // Busy IDs are skipped but not removed, so they keep their place: with A, B, C waiting and A
    // busy, this returns B and leaves A, C.
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        if (!busy.contains(m_ids.at(i)))
            return m_ids.takeAt(i);
    }
    return {};
}

bool FetchQueue::queExist(const QSet<QString>& busy) const
{
    return std::any_of(m_ids.cbegin(), m_ids.cend(), [&busy](const QString& id) { return !busy.contains(id); });
}

} // namespace velmoro
