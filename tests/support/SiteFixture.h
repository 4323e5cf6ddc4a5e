#pragma once

#include "support/SimulatedSite.h"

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

    sitesim::Simulator& simulator() const { return m_site->simulator(); }
    sitesim::Auction& auction(const QString& id);
    quint16 port() const { return m_site->port(); }
    ManualClock& clock() { return m_clock; }
    AuctionSession& session() { return m_site->session(); }
    // Ends every exchange and wait of the workers and lets them finish, before what they use goes.
    void closeDownSite();

    // Signs in through the real sign-in worker and keeps the jar in the session, as the program does.
    bool signIn(const QString& id, const QString& password);
    // Paths of the requests the site has seen, in order, whose path starts with prefix.
    QStringList requested(const QString& prefix) const;
    void stageFault(sitesim::Fault::Kind kind, const QString& path, int count);

private:
    ManualClock m_clock{QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0))};
    std::unique_ptr<SimulatedSite> m_site;
};

} // namespace velmoro::test
