/*
 * Test helpers that start the site simulator and prepare its settings file and runtime folder.
 * launchSimulator writes the scenario to a file and starts the simulator on port 0 with a port
 * file. It then waits until that file has content and reads the chosen port from it. Any failure
 * along the way gives port 0.
 */
#include "support/ProgramLaunch.h"

#include "support/TempDir.h"

#include "auction/SiteRounding.h"
#include "common/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace velmoro::test {

quint16 launchSimulator(QProcess& simulator,
                        const QString& program,
                        const TempDir& folder,
                        const QByteArray& scenario,
                        const QString& settingsPath)
{
    QFile scenarioFile(folder.file(QStringLiteral("scenario.json")));
    // A short write counts as failure, just like a failed open.
    if (!scenarioFile.open(QIODevice::WriteOnly) || scenarioFile.write(scenario) != scenario.size())
        return 0;
    scenarioFile.close();
    const QString portPath = folder.file(QStringLiteral("port"));
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the simulator choose a port and report it through the port file.
    simulator.start(program,
                    {QStringLiteral("--port"),
                     QStringLiteral("0"),
                     QStringLiteral("--scenario"),
                     scenarioFile.fileName(),
                     QStringLiteral("--port-file"),
                     portPath,
                     QStringLiteral("--client-settings"),
                     settingsPath});
    // The port file is written last, once the settings are.
    if (!QTest::qWaitFor([&] { return QFile(portPath).size() > 0; }, 10000))
        return 0;
    QFile portFile(portPath);
    if (!portFile.open(QIODevice::ReadOnly))
        return 0;
    // The port text is trimmed of its line end. Text that is not a number reads as 0, the same as
    // failure.
    return static_cast<quint16>(portFile.readAll().trimmed().toUInt());
}

bool noteSimulatorRoundsDown(const QString& settingsPath)
{
    // Stored under the site's host name, with the current time, in the section SiteRounding reads
    // from.
    return IniFile::setIniValue(SiteRounding::Section,
                                QStringLiteral("auctions.example"),
                                SiteRounding::toText(SiteRounding::Way::Down, QDateTime::currentDateTime()),
                                settingsPath);
}

QString privateRuntimeFolder(const TempDir& folder)
{
    const QString runtime = folder.file(QStringLiteral("run"));
    // The mode is set even when the folder already existed.
    if (!QDir().mkpath(runtime)
        || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return runtime;
}

} // namespace velmoro::test
