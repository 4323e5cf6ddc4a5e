/*
 * Builds a site simulator from a scenario, puts an HTTP server for it on a free local port, and
 * creates an auction session that uses that server as its proxy. Both constructors lead into
 * serve(). A load or listen failure stops the setup there and stores its reason in m_error.
 */
#include "support/SimulatedSite.h"

#include "tools/sitesim/ScenarioLoader.h"

namespace velmoro::test {

SimulatedSite::SimulatedSite(const Clock& clock, const QString& scenarioFile)
{
    const auto scenario
        = sitesim::ScenarioLoader::fromFile(QStringLiteral(VELMORO_SITESIM_SCENARIOS "/") + scenarioFile);
    // When the scenario fails to load, the simulator, server and session all stay null, so callers
    // must check error() first.
    if (!scenario) {
        m_error = scenario.error;
        return;
    }
    serve(clock, *scenario.value);
}

SimulatedSite::SimulatedSite(const Clock& clock, const sitesim::Scenario& scenario)
{
    serve(clock, scenario);
}

void SimulatedSite::serve(const Clock& clock, const sitesim::Scenario& scenario)
{
    m_simulator = std::make_unique<sitesim::Simulator>(clock, scenario);
    m_server = std::make_unique<sitesim::HttpServer>(*m_simulator);
    // Port 0 lets the system pick any free port. On failure the session is never made.
    if (!m_server->listen(0)) {
        m_error = QStringLiteral("the simulator found no free port");
        return;
    }
    SiteHosts hosts;
    hosts.auction = QStringLiteral("http://auctions.example");
    hosts.login = QStringLiteral("http://login.auctions.example");
    hosts.pagePrefix = QStringLiteral("page");
    hosts.domain = QStringLiteral(".auctions.example");
    // The server list is fetched without the proxy: straight at the simulator.
    hosts.maker = QStringLiteral("http://127.0.0.1:%1").arg(port());
    hosts.update = hosts.maker;
    m_session = std::make_unique<AuctionSession>(hosts);
    m_session->setProxy(proxy());
}

SimulatedSite::~SimulatedSite() = default;

} // namespace velmoro::test
