/*
 * Each test installs the manual clock globally and builds a simulated site. Teardown closes the
 * session's work before it uninstalls the clock. The helpers read or stage simulator state:
 * auctions by id, recorded request paths filtered by prefix, and faults that fire a set number of
 * times.
 */
#include "support/SiteFixture.h"

#include "auction/SiteLogin.h"

#include <QTest>

namespace velmoro::test {

void SiteFixture::SetUp()
{
    Clock::install(&m_clock);
    m_site = std::make_unique<SimulatedSite>(m_clock);
    ASSERT_TRUE(m_site->error().isEmpty()) << m_site->error().toStdString();
}

void SiteFixture::TearDown()
{
    closeDownSite();
    // The clock is uninstalled last, so anything closeDownSite waits on still reads the manual
    // clock.
    Clock::install(nullptr);
}

void SiteFixture::closeDownSite()
{
    session().closeDown();
    EXPECT_TRUE(QTest::qWaitFor([this] { return session().workUnderWay() == 0; }, 10000))
        << "site work still under way after closing down";
}

sitesim::Auction& SiteFixture::auction(const QString& id)
{
    sitesim::Auction* found = simulator().state().house.auction(id);
    EXPECT_NE(found, nullptr) << id.toStdString();
    return *found;
}

bool SiteFixture::signIn(const QString& id, const QString& password)
{
    SiteLogin login(session());
    bool ok = false;
    // ok becomes true only if the login worker raises loginComp. The worker's cookie jar is copied
    // into the session at that moment.
    login.loginComp.subscribe([&](const QString&) {
        ok = true;
        session().setCookieJar(login.getCookie());
    });
    QCoro::waitFor(login.login(id, password));
    return ok;
}

QStringList SiteFixture::requested(const QString& prefix) const
{
    QStringList paths;
    for (const auto& entry : simulator().record().entries()) {
        if (entry.path.startsWith(prefix))
            paths << entry.path;
    }
    return paths;
}

void SiteFixture::stageFault(sitesim::Fault::Kind kind, const QString& path, int count)
{
    sitesim::Fault fault;
    fault.kind = kind;
    fault.path = path;
    fault.remaining = count;
    simulator().faults().add(fault);
}

} // namespace velmoro::test
