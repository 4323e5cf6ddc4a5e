#pragma once

#include "engine/queues/BidRequest.h"

#include <QList>

namespace velmoro {

// Bids waiting to be placed, first in first out; a new bid for an auction already waiting replaces
// that entry's values where it stands.
class BidQueue
{
public:
    void pushData(const BidRequest& request);
    // The head entry, removed; an empty request when nothing waits.
    BidRequest shiftData();
    bool queExist() const { return !m_requests.isEmpty(); }
    void clear() { m_requests.clear(); }

private:
    QList<BidRequest> m_requests;
};

} // namespace velmoro
