/*
 * Keeps the fetch queue's IDs in order; a push of an ID already waiting is dropped.
 */
#include "FetchQueue.h"

namespace velmoro {

void FetchQueue::pushData(const QString& strAuctionId)
{
    if (!m_ids.contains(strAuctionId))
        m_ids.append(strAuctionId);
}

QString FetchQueue::shiftData()
{
    return m_ids.isEmpty() ? QString() : m_ids.takeFirst();
}

} // namespace velmoro
