#pragma once

#include "auction/ItemInfo.h"
#include "framework/Notification.h"

#include <QString>

namespace velmoro {

class AuctionSession;

// Reads one auction's current state: its item page and remaining time (and, for more than three
// items, its bid history), reported in one Get商品情報取得 at the end of every call.
class CLヤフオク情報取得
{
public:
    explicit CLヤフオク情報取得(AuctionSession& session);

    void 商品情報取得(const QString& strオークションID);

    Notification<const ItemInfo&> Get商品情報取得;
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
