/*
 * Waiting bid requests are kept first in, first out, with at most one per auction ID.
 */
#include "BidQueue.h"

namespace velmoro {

void BidQueue::PushData(const BidRequest& request)
{
    for (BidRequest& waiting : m_requests) {
        if (waiting.auctionId == request.auctionId) {
            // A newer request for a waiting ID replaces the old one and keeps its place in line.
            waiting = request;
            return;
        }
    }
    m_requests.append(request);
}

BidRequest BidQueue::ShiftData()
{
    // An empty queue gives a default request, which callers recognise by its empty auctionId.
    return m_requests.isEmpty() ? BidRequest{} : m_requests.takeFirst();
}

} // namespace velmoro
