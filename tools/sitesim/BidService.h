#pragma once

#include "tools/sitesim/SiteContext.h"

namespace velmoro::sitesim {

// The two posts of a bid: the bid form of the item page, then its confirmation.
class BidService
{
public:
    explicit BidService(SiteContext& context);

    SiteAnswer bid();
    SiteAnswer confirm();

private:
    SiteAnswer html(const Auction& auction, const QString& page, const QString& note) const;
    SiteAnswer missing(const QString& id) const;

    SiteContext& m_context;
};

} // namespace velmoro::sitesim
