/*
 * Starts the site simulator from the command line. It parses options, loads a scenario, and builds
 * a simulator whose log lines go to standard error with a timestamp. It then serves that simulator
 * over HTTP on 127.0.0.1. Once listening, it can point a client settings file at the real port,
 * then writes the port file and a banner to standard output before entering the event loop. Usage
 * errors exit with 2 and setup failures with 1.
 */
#include "tools/sitesim/ClientSettings.h"
#include "tools/sitesim/HttpServer.h"
#include "tools/sitesim/ScenarioLoader.h"
#include "tools/sitesim/Simulator.h"

#include "common/Clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace velmoro;
using namespace velmoro::sitesim;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmoro-sitesim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A local stand-in for the auction site: login, item pages, bids, watch list, server list and updates."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                        QStringLiteral("port"),
                                        QStringLiteral("0"));
    const QCommandLineOption scenarioOption(
        QStringLiteral("scenario"), QStringLiteral("Scenario JSON file."), QStringLiteral("file"));
    const QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                            QStringLiteral("Also write the port to this file, for scripts."),
                                            QStringLiteral("file"));
    const QCommandLineOption clientOption(
        QStringLiteral("client-settings"),
        QStringLiteral("Point this Velmoro settings file (velmoro.ini) at the simulator."),
        QStringLiteral("file"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Log every request to standard error."));
    parser.addOptions({portOption, scenarioOption, portFileOption, clientOption, verboseOption});
    // process() answers --help and unknown options itself and exits before the checks below.
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    if (!parser.isSet(scenarioOption)) {
        err << "velmoro-sitesim: --scenario is required\n";
        return 2;
    }
    bool portOk = false;
    // The default "0" parses. A negative or non-numeric value fails toUInt, and anything above
    // 65535 would not fit the quint16 port.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "velmoro-sitesim: --port must be a number from 0 to 65535\n";
        return 2;
    }
    const auto scenario = ScenarioLoader::fromFile(parser.value(scenarioOption));
    if (!scenario) {
        err << "velmoro-sitesim: " << scenario.error << '\n';
        return 2;
    }

    const SystemClock clock;
    Simulator simulator(
        clock,
        *scenario.value,
        [&err](const QString& line) {
            // Each line is stamped with the time of day to the millisecond and flushed at once, so
            // it appears while the event loop runs.
            err << Clock::now().toString(QStringLiteral("HH:mm:ss.zzz ")) << line << '\n';
            err.flush();
        },
        parser.isSet(verboseOption));
    HttpServer server(simulator);
    // With port 0 the system picks the port, and server.port() gives the one actually bound, which
    // all later output uses.
    if (!server.listen(static_cast<quint16>(port))) {
        err << "velmoro-sitesim: cannot listen on 127.0.0.1:" << port << ": " << server.errorString() << '\n';
        return 1;
    }
    // Written only after listening succeeds, so the settings carry the real port.
    if (parser.isSet(clientOption)
        && !ClientSettings::write(parser.value(clientOption), *scenario.value, server.port())) {
        err << "velmoro-sitesim: cannot write the client settings " << parser.value(clientOption) << '\n';
        return 1;
    }
    // The port file comes last: scripts take it as the sign that everything is ready.
    if (parser.isSet(portFileOption)) {
        QFile file(parser.value(portFileOption));
        // Truncate drops any older number in the file, and a negative write count counts as
        // failure.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(QByteArray::number(server.port()) + '\n') < 0) {
            err << "velmoro-sitesim: cannot write " << file.fileName() << ": " << file.errorString() << '\n';
            return 1;
        }
    }
    out << "velmoro-sitesim listening on 127.0.0.1:" << server.port() << '\n';
    out << "scenario \"" << scenario.value->name << "\"; control host " << scenario.value->hosts.control << '\n';
    out.flush();
    // Runs until the application quits, and its result becomes the exit code.
    return app.exec();
}
