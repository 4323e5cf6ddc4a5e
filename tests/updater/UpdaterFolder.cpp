/*
 * Sets up a throwaway updater installation for tests. It creates an "app/" program folder and a
 * private "run" folder under a TempDir, and copies the test-key updater build into app/. Helpers
 * write settings and files and read files back, all relative to program(), which ends in '/'. The
 * updater is started with the offscreen Qt platform and "run" as XDG_RUNTIME_DIR, so concurrent
 * tests do not share a runtime folder. waitForLaunch polls for the marker file that launchScript's
 * shell script appends to. Setup failures are kept in m_error.
 */
#include "UpdaterFolder.h"

#include "common/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

namespace velmoro::test {

namespace {

// Bounds both runUpdater's wait and waitForLaunch's polling, in milliseconds.
constexpr int GenerousMs = 60000;

} // namespace

UpdaterFolder::UpdaterFolder()
{
    const QString run = m_root.file(QStringLiteral("run"));
    // The runtime folder is made owner-only (0700), the mode the XDG base directory rules require
    // of XDG_RUNTIME_DIR.
    if (!QDir().mkpath(program()) || !QDir().mkpath(run)
        || !QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_error = QStringLiteral("cannot create the folders under ") + root();
        return;
    }
    // The updater built with the simulator's test release key.
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/VelmoroUpdate-testkey");
    // program() ends with '/', so this yields app/VelmoroUpdate.
    if (!QFile::copy(built, program() + QStringLiteral("VelmoroUpdate")))
        m_error = QStringLiteral("cannot copy ") + built;
}

QString UpdaterFolder::program() const
{
    return m_root.file(QStringLiteral("app/"));
}

bool UpdaterFolder::writeSettings(const QString& updateHost, const std::optional<QString>& version)
{
    bool ok = IniFile::setIniValue(QStringLiteral("Hosts"), QStringLiteral("Update"), updateHost, settingsPath());
    // The version is written only when given. The && skips it when the host write failed, and the
    // result reports both writes.
    if (version)
        ok = ok
            && IniFile::setIniValue(
                 QStringLiteral("Application Setting"), QStringLiteral("version"), *version, settingsPath());
    return ok;
}

bool UpdaterFolder::writeFile(const QString& name, const QByteArray& bytes, bool executable)
{
    QFile file(program() + name);
    // Creates the parent folders first, so a name such as "lib/x" works.
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    // Truncate replaces any old content, and a short write counts as failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // Adds the owner execute bit to the file's current permissions rather than replacing them.
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

std::optional<QByteArray> UpdaterFolder::readFile(const QString& name) const
{
    QFile file(program() + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::unique_ptr<QProcess> UpdaterFolder::startUpdater()
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.file(QStringLiteral("run")));
    process->setProcessEnvironment(env);
    // The working folder is the root, not app/.
    process->setWorkingDirectory(root());
    process->start(program() + QStringLiteral("VelmoroUpdate"), {});
    return process;
}

UpdaterFolder::Run UpdaterFolder::runUpdater()
{
    const auto process = startUpdater();
    Run run;
    // finished is false on timeout. Destroying the QProcess at return then kills a process that is
    // still running.
    run.finished = process->waitForFinished(GenerousMs);
    run.exitCode = process->exitCode();
    run.errors = QString::fromUtf8(process->readAllStandardError());
    return run;
}

QString UpdaterFolder::waitForLaunch() const
{
    // The launched program runs on its own; only its finished line counts.
    for (int waited = 0; waited < GenerousMs; waited += 50) {
        const auto marker = readFile(QString::fromLatin1(MarkerFile));
        // The trailing newline shows that echo finished its line. A partial write keeps the loop
        // polling every 50 ms, up to GenerousMs of sleep in total.
        if (marker && marker->endsWith('\n'))
            return QString::fromUtf8(marker->trimmed());
        QThread::msleep(50);
    }
    return {};
}

QStringList UpdaterFolder::stagingLeftovers() const
{
    // Matches any entry in the root whose name starts with app.update, hidden or system entries
    // included.
    return QDir(root()).entryList({QStringLiteral("app.update*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

QByteArray UpdaterFolder::launchScript(const QString& tag)
{
    // A shell script that appends the tag, unquoted, to MarkerFile in the script's own folder; for
    // "new" it writes the line "new".
    return "#!/bin/sh\necho " + tag.toUtf8() + " >> \"$(dirname \"$0\")/" + MarkerFile + "\"\n";
}

QString messageLine(const QString& text)
{
    // For example, "done" becomes "[VelmoroUpdate] done".
    return u'[' + QStringLiteral("VelmoroUpdate") + QStringLiteral("] ") + text;
}

} // namespace velmoro::test
