#pragma once

#include "auction/AuctionSession.h"
#include "common/Clock.h"
#include "tools/sitesim/HttpServer.h"
#include "tools/sitesim/Simulator.h"

#include <memory>

namespace velmoro::test {

// The site simulator on 127.0.0.1 (a free port) serving a shipped scenario, and a site session that
// reaches the site's host names through it as its proxy. The simulator and the caller share one clock.
class SimulatedSite
{
public:
    // error() tells why when the scenario cannot be read or no port can be had.
    explicit SimulatedSite(const Clock& clock, const QString& scenarioFile = QStringLiteral("test-site.json"));
    SimulatedSite(const Clock& clock, const sitesim::Scenario& scenario);
    ~SimulatedSite();

    const QString& error() const { return m_error; }
    sitesim::Simulator& simulator() const { return *m_simulator; }
    quint16 port() const { return m_server->port(); }
    AuctionSession& session() { return *m_session; }
    QString proxy() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

private:
    void serve(const Clock& clock, const sitesim::Scenario& scenario);

    QString m_error;
    std::unique_ptr<sitesim::Simulator> m_simulator;
    std::unique_ptr<sitesim::HttpServer> m_server;
    std::unique_ptr<AuctionSession> m_session;
};

} // namespace velmoro::test
