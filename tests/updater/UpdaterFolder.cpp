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

constexpr int GenerousMs = 60000;

} // namespace

UpdaterFolder::UpdaterFolder()
{
    const QString run = m_root.file(QStringLiteral("run"));
    if (!QDir().mkpath(Program()) || !QDir().mkpath(run)
        || !QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_error = QStringLiteral("cannot create the folders under ") + Root();
        return;
    }
    // The updater built with the simulator's test release key.
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/VelmoroUpdate-testkey");
    if (!QFile::copy(built, Program() + QStringLiteral("VelmoroUpdate")))
        m_error = QStringLiteral("cannot copy ") + built;
}

QString UpdaterFolder::Program() const
{
    return m_root.file(QStringLiteral("app/"));
}

bool UpdaterFolder::WriteSettings(const QString& updateHost, const std::optional<QString>& version)
{
    bool ok = IniFile::SetIniValue(QStringLiteral("Hosts"), QStringLiteral("Update"), updateHost, SettingsPath());
    if (version)
        ok = ok
            && IniFile::SetIniValue(
                 QStringLiteral("Application Setting"), QStringLiteral("version"), *version, SettingsPath());
    return ok;
}

bool UpdaterFolder::WriteFile(const QString& name, const QByteArray& bytes, bool executable)
{
    QFile file(Program() + name);
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

std::optional<QByteArray> UpdaterFolder::ReadFile(const QString& name) const
{
    QFile file(Program() + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::unique_ptr<QProcess> UpdaterFolder::StartUpdater()
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.file(QStringLiteral("run")));
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(Root());
    process->start(Program() + QStringLiteral("VelmoroUpdate"), {});
    return process;
}

UpdaterFolder::Run UpdaterFolder::RunUpdater()
{
    const auto process = StartUpdater();
    Run run;
    run.finished = process->waitForFinished(GenerousMs);
    run.exitCode = process->exitCode();
    run.errors = QString::fromUtf8(process->readAllStandardError());
    return run;
}

QString UpdaterFolder::WaitForLaunch() const
{
    // The launched program runs on its own; only its finished line counts.
    for (int waited = 0; waited < GenerousMs; waited += 50) {
        const auto marker = ReadFile(QString::fromLatin1(MarkerFile));
        if (marker && marker->endsWith('\n'))
            return QString::fromUtf8(marker->trimmed());
        QThread::msleep(50);
    }
    return {};
}

QStringList UpdaterFolder::StagingLeftovers() const
{
    return QDir(Root()).entryList({QStringLiteral("app.update*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

QByteArray UpdaterFolder::LaunchScript(const QString& tag)
{
    return "#!/bin/sh\necho " + tag.toUtf8() + " >> \"$(dirname \"$0\")/" + MarkerFile + "\"\n";
}

QString MessageLine(const QString& text)
{
    return u'[' + QStringLiteral("VelmoroUpdate") + QStringLiteral("] ") + text;
}

} // namespace velmoro::test
