#pragma once

#include "tools/sitesim/AuctionHouse.h"
#include "tools/sitesim/MakerFiles.h"
#include "tools/sitesim/SessionStore.h"

namespace velmoro::sitesim {

// Everything one scenario run changes: the auctions, the sessions and what the maker publishes.
// A new scenario replaces it whole.
struct SiteState
{
    SiteState(const Scenario& scenario, const QDateTime& start);

    QString scenarioName;
    HostMap hosts;
    SiteTiming timing;
    PageEncoding loginEncoding;
    PageEncoding auctionHostEncoding;
    AuctionHouse house;
    SessionStore sessions;
    MakerFiles maker;
};

} // namespace velmoro::sitesim
