/*
 * Bid requests in arrival order, at most one per auction ID: pushing an ID already waiting
 * replaces that request but keeps its turn.
 */
#include "CLヤフオク入札キュー.h"

namespace velmoro {

void CLヤフオク入札キュー::PushData(const BidRequest& request)
{
    for (BidRequest& waiting : m_requests) {
        if (waiting.auctionId == request.auctionId) {
            waiting = request;
            return;
        }
    }
    m_requests.append(request);
}

BidRequest CLヤフオク入札キュー::ShiftData()
{
    return m_requests.isEmpty() ? BidRequest{} : m_requests.takeFirst();
}

} // namespace velmoro
