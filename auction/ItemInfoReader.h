#pragma once

#include "auction/ItemInfo.h"
#include "framework/Notification.h"

#include <QString>

namespace velmoro {

class AuctionSession;

// Reads one auction's current state: its item page and remaining time (and, for more than three
// items, its bid history), reported in one Get商品情報取得 at the end of every call.
class ItemInfoReader
{
public:
    explicit ItemInfoReader(AuctionSession& session);

    void ReadItem(const QString& strAuctionId);

    Notification<const ItemInfo&> ItemRead;
    Notification<const QString&> AccessStart;
    Notification<const QString&> AccessEnd;
    Notification<const QString&, const QString&> ErrorMessage; // auction ID, message

private:
    // GETs url with a fresh page-fetch object of the session; "" when it failed.
    QString fetch(const QString& url);

    AuctionSession& m_session;
    QString m_auctionId;
};

} // namespace velmoro
