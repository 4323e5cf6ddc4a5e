#pragma once

#include "base/Currency.h"
#include "base/Notification.h"

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace velmoro {

class AuctionSession;
class SiteAccess;
struct ItemInfo;

// Places one bid as a user would in a browser: opens the item page signed in, decides the amount
// from the method and limit, sends the page's bid form, confirms it and classifies the answer.
// Retry notices and the one final result all arrive through Get入札結果. A bid the countdown gave a
// moment sends its confirmation so that it arrives then: the moment less the site's one-way time.
// bid() returns at once; bids of other auctions run side by side with it, each on its own Bidder.
class Bidder
{
public:
    // No request of a bid waits longer than this, and none lasts past the auction's end.
    static constexpr int RequestDeadlineMs = 10000;

    explicit Bidder(AuctionSession& session);
    ~Bidder();

    QCoro::Task<>
    bid(QString auctionId, Currency price, qint16 quantity, QString loginId, QString password, QString method);

    Notification<const QString&, Currency, qint16, const QString&> bidResult; // ID, price, quantity, text
    Notification<const QString&> accessStart;
    Notification<const QString&> accessEnd;
    Notification<const QString&, const QString&> errorMessage; // auction ID, message

private:
    // Up to four requests until one gives a page; retry notices before the repeats. Each page's round
    // trip goes into the session's estimate.
    // canRepeat says whether a failed request may be sent again: a confirmation that may have reached
    // the site is never sent twice.
    QCoro::Task<QString> withRetries(std::function<QCoro::Task<QString>()> request,
                                     QString (*notice)(int),
                                     std::function<bool()> canRepeat = {});
    // After a confirmation whose answer never came: what the item page says of the user's bid.
    QCoro::Task<QString> learnOutcome(QString loginId);
    void finish(const QString& text, Currency price);
    // The page the last request gave; "" when it failed.
    QString answer() const;
    QString bidders(const QString& itemPageBidders, bool fromHistory);
    std::unique_ptr<SiteAccess> newAccess();
    // The deadline of the next request: RequestDeadlineMs, cut to end a second before the auction's
    // end (ms since the epoch; 0: not known).
    static int deadlineBefore(qint64 auctionEndMs);
    static qint64 latestEndShown(const ItemInfo& page);

    AuctionSession& m_session;
    std::unique_ptr<SiteAccess> m_access;
    QString m_auctionId;
    Currency m_price;
    qint16 m_quantity = 0;
};

} // namespace velmoro
