/*
 * Holds waiting bids in arrival order, merging repeated requests per auction ID.
 */
#include "BidQueue.h"

namespace velmoro {

void BidQueue::pushData(const BidRequest& request)
{
    // A linear scan: the newer values overwrite the waiting entry, which keeps its place in the
    // queue.
    for (BidRequest& waiting : m_requests) {
        if (waiting.auctionId == request.auctionId) {
            waiting = request;
            return;
        }
    }
    m_requests.append(request);
}

BidRequest BidQueue::shiftData()
{
    return m_requests.isEmpty() ? BidRequest{} : m_requests.takeFirst();
}

} // namespace velmoro
