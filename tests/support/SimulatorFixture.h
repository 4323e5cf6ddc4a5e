#pragma once

#include "support/SimTestClient.h"

#include "tools/sitesim/HttpServer.h"
#include "tools/sitesim/Simulator.h"

#include "common/Clock.h"

#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace velmoro::sitesim::test {

// A simulator on 127.0.0.1 with a free port and a clock that moves only when a test says so.
class SimulatorFixture : public ::testing::Test
{
protected:
    static QDateTime startTime();
    static QString scenarioPath(const QString& fileName);

    // Loads a scenario file shipped with the simulator and starts serving it at startTime().
    void start(const QString& scenarioFile = QStringLiteral("test-site.json"));
    void startWith(const Scenario& scenario);

    quint16 port() const { return m_server->port(); }
    ManualClock& clock() { return m_clock; }
    Simulator& simulator() { return *m_simulator; }
    SiteClient client(bool proxyForm = true) const { return SiteClient(port(), proxyForm); }
    const QStringList& log() const { return m_log; }

    // The control surface, as a test client reaches it.
    QJsonObject control(const QByteArray& method, const QString& path, const QByteArray& body = {});
    QJsonObject auctionState(const QString& id) { return control("GET", QStringLiteral("/auctions/") + id); }

private:
    ManualClock m_clock{startTime()};
    QStringList m_log;
    std::unique_ptr<Simulator> m_simulator;
    std::unique_ptr<HttpServer> m_server;
};

} // namespace velmoro::sitesim::test
