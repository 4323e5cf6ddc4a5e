#pragma once

#include "support/ProgramLaunch.h"
#include "support/SimTestClient.h"
#include "support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>

namespace velmoro::test {

// The real program without a screen (no DISPLAY, no Qt platform given) in front of the simulator process,
// driven by its command line, with a runtime folder of the test's own so that a Velmoro the same user
// runs elsewhere is never reached. The item pages' timing is noted as learnt: tests check the bids'
// timing, not the learning of the site's rounding. A test target defines VELMORO_PROGRAM and
// VELMORO_SITESIM.
class HeadlessProgramFixture : public ::testing::Test
{
protected:
    struct CommandRun
    {
        int code = -1;
        QString out;
        QString err;
    };

    // The simulator on scenario, and the settings that point the program at it.
    void launch(const char* scenario)
    {
        settings = folder.file(u"velmoro.ini"_qs);
        port = launchSimulator(simulator, QStringLiteral(VELMORO_SITESIM), folder, scenario, settings);
        ASSERT_NE(port, 0);
        ASSERT_TRUE(noteSimulatorRoundsDown(settings));
        const QString runtime = privateRuntimeFolder(folder);
        ASSERT_FALSE(runtime.isEmpty());
        environment = QProcessEnvironment::systemEnvironment();
        for (const QString& display : {u"DISPLAY"_qs, u"WAYLAND_DISPLAY"_qs, u"QT_QPA_PLATFORM"_qs})
            environment.remove(display);
        environment.insert(u"XDG_RUNTIME_DIR"_qs, runtime);
    }
    void TearDown() override
    {
        for (QProcess* process : {&program, &simulator}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // The command line, as a user runs it beside the program.
    CommandRun velmoro(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess client;
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(VELMORO_PROGRAM), arguments);
        client.write(input);
        client.closeWriteChannel();
        CommandRun run;
        if (!client.waitForFinished(60000))
            return run;
        run.code = client.exitCode();
        run.out = QString::fromUtf8(client.readAllStandardOutput());
        run.err = QString::fromUtf8(client.readAllStandardError());
        return run;
    }
    QString errorText() const { return QString::fromUtf8(errorBytes); }
    // Headless, and counting down once it says so.
    void startProgram()
    {
        program.setProcessEnvironment(environment);
        QObject::connect(
            &program, &QProcess::readyReadStandardError, [this] { errorBytes += program.readAllStandardError(); });
        program.start(QStringLiteral(VELMORO_PROGRAM), {u"--headless"_qs, u"--settings"_qs, settings});
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return errorText().contains(u"countdown started"_qs); }, 20000))
            << errorText().toStdString();
    }

    // The simulator's control surface.
    QJsonObject auction(const QString& id)
    {
        const auto page = sitesim::test::SiteClient(port).get(u"http://sim.control/auctions/"_qs + id);
        return QJsonDocument::fromJson(page.response.body).object();
    }
    void change(const QString& id, const QJsonObject& patch)
    {
        const QByteArray body = QJsonDocument(patch).toJson(QJsonDocument::Compact);
        const QByteArray request = "POST http://sim.control/auctions/" + id.toLatin1()
            + " HTTP/1.0\r\nHost: sim.control\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        ASSERT_EQ(sitesim::test::RawHttp::exchange(port, request).status, 200);
    }
    void endIn(const QString& id, int seconds) { change(id, {{u"endsIn"_qs, seconds}}); }
    // Ends well inside a minute: the step method bids again when a fetch shows the end in a later
    // minute, and an end on a minute's turn, computed a second apart by two fetches, would look moved.
    static int clearOfMinuteTurn(int seconds)
    {
        const int second = (QTime::currentTime().second() + seconds) % 60;
        return second < 10 ? seconds + 10 - second : second > 50 ? seconds + 70 - second : seconds;
    }
    QJsonArray ownBids(const QString& id)
    {
        QJsonArray own;
        for (const QJsonValue& bid : auction(id).value(u"bids").toArray()) {
            if (!bid.toObject().value(u"rival").toBool())
                own.append(bid);
        }
        return own;
    }

    TempDir folder;
    QString settings;
    quint16 port = 0;
    QProcessEnvironment environment;
    QProcess simulator;
    QProcess program;
    QByteArray errorBytes;
};

} // namespace velmoro::test
