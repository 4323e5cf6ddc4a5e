#pragma once

#include <QString>
#include <QStringList>

namespace velmoro {

// Auction IDs waiting to be fetched, first in first out; an ID already waiting is not queued twice.
class FetchQueue
{
public:
    void pushData(const QString& strAuctionId);
    // The head ID, removed; "" when nothing waits.
    QString shiftData();
    bool queExist() const { return !m_ids.isEmpty(); }
    void clear() { m_ids.clear(); }

private:
    QStringList m_ids;
};

} // namespace velmoro
