/*
 * Starts a simulator that uses the fixture's manual clock and collects its log lines, then serves
 * it over HTTP on a free local port. start() loads a shipped scenario and hands it to startWith().
 * control() goes through port(), so startWith() must have succeeded first.
 */
#include "support/SimulatorFixture.h"

#include "tools/sitesim/ScenarioLoader.h"

#include <QJsonDocument>

namespace velmoro::sitesim::test {

QDateTime SimulatorFixture::startTime()
{
    return QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0));
}

QString SimulatorFixture::scenarioPath(const QString& fileName)
{
    return QStringLiteral(VELMORO_SITESIM_SCENARIOS) + u'/' + fileName;
}

void SimulatorFixture::start(const QString& scenarioFile)
{
    const auto scenario = ScenarioLoader::fromFile(scenarioPath(scenarioFile));
    // A gtest ASSERT inside a helper returns only from the helper. startWith is skipped, but the
    // calling test goes on unless it checks HasFatalFailure.
    ASSERT_TRUE(scenario) << scenario.error.toStdString();
    startWith(*scenario.value);
}

void SimulatorFixture::startWith(const Scenario& scenario)
{
    m_simulator = std::make_unique<Simulator>(m_clock, scenario, [this](const QString& line) { m_log.append(line); });
    m_server = std::make_unique<HttpServer>(*m_simulator);
    ASSERT_TRUE(m_server->listen(0)) << m_server->errorString().toStdString();
    ASSERT_NE(m_server->port(), 0);
}

QJsonObject SimulatorFixture::control(const QByteArray& method, const QString& path, const QByteArray& body)
{
    const QByteArray request = method + " http://sim.control" + path.toUtf8()
        + " HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    const RawResponse response = RawHttp::exchange(port(), request);
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    // A JSON array body is wrapped under "list", so the caller always gets an object with "status"
    // next to the data.
    if (document.isArray())
        return {{QStringLiteral("list"), document.array()}, {QStringLiteral("status"), response.status}};
    QJsonObject object = document.object();
    object.insert(QStringLiteral("status"), response.status);
    return object;
}

} // namespace velmoro::sitesim::test
