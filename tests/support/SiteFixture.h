#pragma once

#include "auction/AuctionSession.h"
#include "common/Clock.h"
#include "tools/sitesim/HttpServer.h"
#include "tools/sitesim/Simulator.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmoro::test {

// The site workers against the local site simulator: the simulator listens on 127.0.0.1 and the
// session reaches the site's host names through it as its proxy. One clock serves both sides, so a
// test can move past an auction's end at once.
class SiteFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    sitesim::Simulator& simulator() { return *m_simulator; }
    sitesim::Auction& auction(const QString& id);
    quint16 port() const { return m_server->port(); }
    ManualClock& clock() { return m_clock; }
    AuctionSession& session() { return *m_session; }

    // Signs in through the real sign-in worker and keeps the jar in the session, as the program does.
    bool signIn(const QString& id, const QString& password);
    // Paths of the requests the site has seen, in order, whose path starts with prefix.
    QStringList requested(const QString& prefix) const;
    void stageFault(sitesim::Fault::Kind kind, const QString& path, int count);

private:
    ManualClock m_clock{QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0))};
    std::unique_ptr<sitesim::Simulator> m_simulator;
    std::unique_ptr<sitesim::HttpServer> m_server;
    std::unique_ptr<AuctionSession> m_session;
};

} // namespace velmoro::test
