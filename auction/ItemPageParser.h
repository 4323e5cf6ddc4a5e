#pragma once

#include "auction/ItemInfo.h"

namespace velmoro {

class PageText;

// Reads an auction's fields out of its item page, remaining-time page and bid-history page.
// Never fails: a page that matches no marker gives empty texts and -1 numbers.
class ItemPageParser
{
public:
    // domain: the auction-site domain beginning with its dot; user IDs come from links to
    // domain + "/jp/user/".
    explicit ItemPageParser(const QString& domain);

    // Everything but the highest bidders, which need the quantity first (see bidders below).
    ItemInfo parse(const QString& auctionId, const PageText& itemPage, const QString& remainPage) const;

    // Auctions of more than three items list their bidders on the bid-history page.
    static bool needsBidHistory(const ItemInfo& info) { return info.quantity > 3; }
    QString biddersFromItemPage(const PageText& itemPage) const;
    QString biddersFromHistory(const QString& historyPage) const;

    static QString getItemTitle(const PageText& page);

private:
    // The first non-empty reading of the marker pairs: cut, tags removed, white space trimmed.
    static QString readField(const PageText& page,
                             std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs);
    QString readSeller(const PageText& page) const;
    QString nameIn(const QString& piece) const;

    QString m_userMarker;
};

} // namespace velmoro
