#include "support/SiteFixture.h"

#include "auction/SiteLogin.h"
#include "tools/sitesim/ScenarioLoader.h"

namespace velmoro::test {

void SiteFixture::SetUp()
{
    Clock::install(&m_clock);
    const auto scenario
        = sitesim::ScenarioLoader::fromFile(QStringLiteral(VELMORO_SITESIM_SCENARIOS "/test-site.json"));
    ASSERT_TRUE(scenario) << scenario.error.toStdString();
    m_simulator = std::make_unique<sitesim::Simulator>(m_clock, *scenario.value);
    m_server = std::make_unique<sitesim::HttpServer>(*m_simulator);
    ASSERT_TRUE(m_server->listen(0));

    SiteHosts hosts;
    hosts.auction = QStringLiteral("http://auctions.example");
    hosts.login = QStringLiteral("http://login.auctions.example");
    hosts.pagePrefix = QStringLiteral("page");
    hosts.domain = QStringLiteral(".auctions.example");
    // The server list is fetched without the proxy: straight at the simulator.
    hosts.maker = QStringLiteral("http://127.0.0.1:%1").arg(port());
    hosts.update = hosts.maker;
    m_session = std::make_unique<AuctionSession>(hosts);
    m_session->SetProxy(QStringLiteral("127.0.0.1:%1").arg(port()));
}

void SiteFixture::TearDown()
{
    Clock::install(nullptr);
}

sitesim::Auction& SiteFixture::auction(const QString& id)
{
    sitesim::Auction* found = m_simulator->state().house.auction(id);
    EXPECT_NE(found, nullptr) << id.toStdString();
    return *found;
}

bool SiteFixture::signIn(const QString& id, const QString& password)
{
    SiteLogin login(*m_session);
    bool ok = false;
    login.LoginComp.Subscribe([&](const QString&) {
        ok = true;
        m_session->SetCookieJar(login.GetCookie());
    });
    login.Login(id, password);
    return ok;
}

QStringList SiteFixture::requested(const QString& prefix) const
{
    QStringList paths;
    for (const auto& entry : m_simulator->record().entries()) {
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
    m_simulator->faults().add(fault);
}

} // namespace velmoro::test
