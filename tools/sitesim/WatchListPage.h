#pragma once

#include "tools/sitesim/AuctionHouse.h"
#include "tools/sitesim/ItemPages.h"

namespace velmoro::sitesim {

// The my-auctions page in its watch-list view, 50 auctions a page. The list table sits four tables
// deep, where the client looks for it.
class WatchListPage
{
public:
    static constexpr int PageSize = 50;

    WatchListPage(const HostMap& hosts, PageEncoding encoding);

    // pageNumber counts from 1; a page past the end shows the total and an empty table.
    QString page(AuctionHouse& house, const Viewer& viewer, int pageNumber, const QDateTime& now) const;
    QString signInFirst() const;

private:
    const HostMap& m_hosts;
    PageEncoding m_encoding;
};

} // namespace velmoro::sitesim
