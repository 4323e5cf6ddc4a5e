#include "SettingsLocation.h"

#include "shared/AppPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <unistd.h>

namespace velmoro {

namespace {

bool isSystemProgramFolder(const QString& folder)
{
    // Matched on the path's tail, so that a package unpacked under another root counts as installed.
    const QString path = AppPath::withTrailingSeparator(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    for (const char* tail : {"/usr/bin/", "/usr/local/bin/", "/usr/games/", "/usr/lib/velmoro/"}) {
        if (path.endsWith(QLatin1String(tail)))
            return true;
    }
    return false;
}

} // namespace

bool SettingsLocation::isPackageManaged(const QString& programFolder)
{
    if (isSystemProgramFolder(programFolder))
        return true;
    // access() asks the kernel with the real user's rights, which a QFileInfo cache might not.
    return ::access(QFile::encodeName(programFolder).constData(), W_OK) != 0;
}

QString SettingsLocation::userConfigFolder()
{
    // cleanPath: XDG_CONFIG_HOME may end in "/" and must not double it.
    return AppPath::withTrailingSeparator(QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/velmoro")));
}

QString SettingsLocation::folder(const QString& programFolder)
{
    return isPackageManaged(programFolder) ? userConfigFolder() : AppPath::withTrailingSeparator(programFolder);
}

QString SettingsLocation::settingsFile(const QString& programFolder, const QString& explicitFile)
{
    if (!explicitFile.isEmpty())
        return explicitFile;
    return folder(programFolder) + QLatin1String(FileName);
}

bool SettingsLocation::makeOwnerOnlyPath(const QString& folder)
{
    // Each missing folder is created owner-only from the start: the settings hold the password and
    // the log the user's bids. Folders that exist already are left as they are.
    QStringList missing;
    QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& path : std::as_const(missing)) {
        if (!QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
    }
    return QFileInfo(folder).isDir();
}

QString SettingsLocation::prepareFirstStart(const QString& settingsFile)
{
    const QFileInfo info(settingsFile);
    if (info.exists())
        return {};
    const QString folder = info.absolutePath();
    makeOwnerOnlyPath(folder);
    return QStringLiteral("Velmoro: settings and log are kept in ") + folder + QStringLiteral(" (")
        + info.absoluteFilePath() + u')';
}

} // namespace velmoro
