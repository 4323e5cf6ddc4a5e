#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace velmoro {

// Auction IDs waiting to be fetched, first in first out; an ID already waiting is not queued twice.
class FetchQueue
{
public:
    void pushData(const QString& auctionId);
    // The head ID, removed; "" when nothing waits.
    QString shiftData() { return shiftData({}); }
    // The first ID not among busy, removed; "" when every waiting ID is busy. A fetch of an auction
    // still being fetched waits for that one to end: one slow auction takes one slot, not all.
    QString shiftData(const QSet<QString>& busy);
    bool queExist() const { return !m_ids.isEmpty(); }
    bool queExist(const QSet<QString>& busy) const;
    void clear() { m_ids.clear(); }

private:
    QStringList m_ids;
};

} // namespace velmoro
