#include "FetchQueue.h"

namespace velmoro {

void FetchQueue::PushData(const QString& strAuctionId)
{
    if (!m_ids.contains(strAuctionId))
        m_ids.append(strAuctionId);
}

QString FetchQueue::ShiftData()
{
    return m_ids.isEmpty() ? QString() : m_ids.takeFirst();
}

} // namespace velmoro
