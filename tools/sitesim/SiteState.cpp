/*
 * Builds the state of one scenario run from that scenario. It copies the scenario's name, hosts,
 * timing and encodings, and starts the auction house at the given time.
 */
#include "tools/sitesim/SiteState.h"

namespace velmoro::sitesim {

SiteState::SiteState(const Scenario& scenario, const QDateTime& start)
    : scenarioName(scenario.name)
    , hosts(scenario.hosts)
    , timing(scenario.timing)
    , loginEncoding(scenario.loginEncoding)
    , auctionHostEncoding(scenario.auctionHostEncoding)
    , house(scenario, start)
    , maker(scenario.serverList, scenario.update)
{
}

} // namespace velmoro::sitesim
