#pragma once

#include "base/Notification.h"

#include <QString>

#include <memory>

#include <QCoro/QCoroTask>

namespace velmoro {

class AuctionSession;
class CookieList;
class SiteAccess;

// Reads the signed-in user's watch list page by page and reports every auction ID on it.
class WatchListReader
{
public:
    explicit WatchListReader(AuctionSession& session);
    ~WatchListReader();

    // jar is used and updated in place; pages from startPage (at least 1) to lastPage.
    QCoro::Task<> readWatchList(std::shared_ptr<CookieList> jar, qint16 startPage = 1, qint16 lastPage = 999);

    Notification<const QString&> errorMessage;
    Notification<qint16, qint16> getPageMessage; // page about to be read, page count known so far
    Notification<> getPageComplete;
    Notification<const QString&> getPageError;
    Notification<const QString&> watchListItem; // one auction ID

private:
    AuctionSession& m_session;
    std::unique_ptr<SiteAccess> m_access;
};

} // namespace velmoro
