#pragma once

#include "auction/EndEstimator.h"
#include "auction/ItemInfo.h"
#include "base/Notification.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace velmoro {

class AuctionSession;

// Reads one auction's current state: its item page and remaining time (and, for more than three
// items, its bid history), reported in one Get商品情報取得 at the end of every call. When the
// countdown asked for it before a bidding moment, the remaining time is read a few more times to pin
// the end to a tenth of a second. readItem() returns at once; other auctions' reads run beside it, each
// on its own reader.
class ItemInfoReader
{
public:
    explicit ItemInfoReader(AuctionSession& session);

    QCoro::Task<> readItem(QString auctionId);

    Notification<const ItemInfo&> itemRead;
    Notification<const QString&> accessStart;
    Notification<const QString&> accessEnd;
    Notification<const QString&, const QString&> errorMessage; // auction ID, message

private:
    // GETs url with a fresh page-fetch object of the session; "" when it failed. The request's
    // round trip goes into the session's estimate; status gets the page's HTTP status (0: none came).
    QCoro::Task<QString> fetch(QString url, EndEstimator::Reading* timing = nullptr, int* status = nullptr);
    QCoro::Task<EndEstimator::Reading> readRemaining(QString url);
    QCoro::Task<qint64> pinEnd(QString url, EndEstimator::Reading first, ItemInfo info, int leadSeconds);

    AuctionSession& m_session;
    QString m_auctionId;
};

} // namespace velmoro
