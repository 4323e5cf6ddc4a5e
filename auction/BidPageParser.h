#pragma once

#include "base/Currency.h"

#include <QString>

namespace velmoro {

class PageText;

// What the bidder reads from the item page it is about to bid on.
struct BidPageInfo
{
    Currency price = Currency::fromYen(-1);
    qint16 quantity = -1;
    Currency bidUnit = Currency::fromYen(-1);
    QString highestBidders; // from the item page; auctions of more than three items read the history
};

class BidPageParser
{
public:
    explicit BidPageParser(const QString& domain);

    BidPageInfo parse(const PageText& itemPage) const;
    static bool needsBidHistory(const BidPageInfo& info) { return info.quantity > 3; }
    QString biddersFromHistory(const QString& historyPage) const;

private:
    QString nameIn(const QString& piece) const;

    QString m_userMarker;
};

} // namespace velmoro
