#pragma once

#include "tools/sitesim/Auction.h"
#include "tools/sitesim/SessionStore.h"

namespace velmoro::sitesim {

// The answers to the bid and confirmation posts, in the auction's character set.
class BidPages
{
public:
    BidPages(const Auction& auction, const QString& user);

    QString confirmation(const QString& base, const PendingBid& bid, const QString& token) const;
    QString ended() const;
    QString restrictedBySeller() const;
    QString noPermission() const;
    QString accepted(qint64 amount) const;
    QString outbid(qint64 amount) const;
    QString tooLow(qint64 minimum) const;
    QString badQuantity() const;
    QString authFailed() const;
    QString badAmount() const;

private:
    QString page(const QString& body) const;

    const Auction& m_auction;
    QString m_user;
};

} // namespace velmoro::sitesim
