/*
 * Drives the updater. It finds the update server, reads the installed version from the settings
 * file, and fetches and parses the published update info. When a newer version exists, it plans,
 * downloads, verifies and stages its files, commits them and records the version. Each step
 * returns an optional failure that stops the chain, and RunUpdate turns any failure into a message
 * box. The main program is started after an up-to-date check or a committed install, and directly
 * when the program folder belongs to the package manager. Every network fetch goes through one
 * helper that treats an answer outside 2xx as a failure.
 */
#include "CLStartup.h"

#include "updater/ProgressWindow.h"
#include "updater/StagedInstall.h"
#include "updater/UpdateFiles.h"
#include "updater/UpdateInfo.h"
#include "updater/UpdateMessageBox.h"
#include "updater/UpdaterLog.h"

#include "common/IniFileControl.h"
#include "common/StringFunc.h"
#include "framework/AppPath.h"
#include "framework/SettingsLocation.h"
#include "web/SiteAccess.h"

#include <QFileInfo>
#include <QProcess>

namespace velmoro {

namespace {

// The settings file in the program folder gives both the update host and the installed version.
const QString SettingsFileName = QStringLiteral("velmoro.ini");

// A failed exchange and an answer other than 2xx both count as failed: an error page is not the file.
bool fetched(SiteAccess& site, const QString& url, bool download)
{
    // The handler is attached to the caller's own SiteAccess, so each access object logs its
    // errors together with its URL.
    QObject::connect(&site, &SiteAccess::ErrorMessage, &site, [url](const QString& message) {
        qCWarning(lcUpdater).noquote() << url << "failed:" << message.trimmed();
    });
    site.GetAccess(url, {}, {}, {}, {}, download);
    if (site.ErrorFlag())
        return false;
    const int status = site.ResultNo();
    // A 404 answer fails here even though the exchange itself worked.
    if (status < 200 || status > 299) {
        qCWarning(lcUpdater).noquote() << url << "answered with status" << status;
        return false;
    }
    return true;
}

} // namespace

QString CLStartup::DefaultUpdateHost()
{
    return QStringLiteral("https://update.velmoro.jp");
}

QString CLStartup::InfoPath()
{
    return QStringLiteral("/update_exe/velmoro/info");
}

// Both the folder and the settings file come from the directory of the running program.
CLStartup::CLStartup()
    : CLStartup(AppPath::GetAppPath(), UpdateHostFromSettings(AppPath::GetAppPath() + SettingsFileName))
{
}

CLStartup::CLStartup(const QString& programFolder, const QString& updateHost)
    : m_folder(AppPath::withTrailingSeparator(programFolder))
    , m_updateHost(updateHost)
{
}

CLStartup::~CLStartup() = default;

QString CLStartup::FileNameOfURL(const QString& url)
{
    return UpdateFiles::FileNameOfURL(url);
}

QString CLStartup::UpdateHostFromSettings(const QString& settingsPath)
{
    QString host
        = IniFileControl::GetIniValue(QStringLiteral("Hosts"), QStringLiteral("Update"), settingsPath).trimmed();
    while (host.endsWith(u'/'))
        host.chop(1);
    // A missing value, or one made only of spaces or slashes, falls back to the default host.
    return host.isEmpty() ? DefaultUpdateHost() : host;
}

QString CLStartup::settingsPath() const
{
    return m_folder + SettingsFileName;
}

void CLStartup::RunUpdate()
{
    // The package manager owns an installed program folder: writing into it would fail or fight it.
    if (SettingsLocation::IsPackageManaged(m_folder)) {
        qCInfo(lcUpdater).noquote() << "Velmoro in" << m_folder
                                    << "is installed by the system; updates come with the system's package manager"
                                    << "(apt). Starting Velmoro.";
        // Both spellings are tried in this order. The first executable one is started, and the
        // updater returns whether or not that start worked.
        for (const QString& name : {QStringLiteral("velmoro"), QStringLiteral("Velmoro")}) {
            if (QFileInfo(m_folder + name).isExecutable()) {
                if (const auto failure = launch(name))
                    UpdateMessageBox::Show(failure->MessageText());
                return;
            }
        }
        qCWarning(lcUpdater).noquote() << "no Velmoro program beside the updater in" << m_folder;
        // Reached only when neither name is an executable file.
        UpdateMessageBox::Show(UpdateFailure{UpdateFailure::Kind::Unexpected, QString()}.MessageText());
        return;
    }
    if (const auto failure = update())
        UpdateMessageBox::Show(failure->MessageText());
}

std::optional<UpdateFailure> CLStartup::update()
{
    // An empty result means no settings file or no recorded version, and that always leads to a
    // download.
    const QString installed = installedVersion();
    const UpdateInfo info = fetchInfo();
    const QString newest = info.Newest();
    const QString programFile = info.ProgramFile(newest);
    if (programFile.isEmpty()) {
        qCWarning(lcUpdater).noquote() << "the update info names no program file for its newest version"
                                       << (newest.isEmpty() ? QStringLiteral("(none)") : newest);
        return UpdateFailure{UpdateFailure::Kind::NoProgramFile, newest};
    }
    // Only a file directly in the program folder may be started.
    if (!UpdateFiles::IsPlainFileName(programFile)) {
        qCWarning(lcUpdater).noquote() << "the update info names the program file" << programFile
                                       << "outside the program folder; it is not started";
        return UpdateFailure{UpdateFailure::Kind::NoProgramFile, newest};
    }
    // When the installed version is not older than the newest, nothing is fetched and the newest
    // version's program file is started.
    if (!installed.isEmpty() && !UpdateInfo::IsNewer(newest, installed))
        return launch(programFile);

    QList<Download> downloads;
    if (auto failure = planDownloads(info, newest, downloads))
        return failure;
    if (auto failure = install(newest, downloads))
        return failure;
    // Reached only after install committed the files and recorded the version.
    return launch(programFile);
}

QString CLStartup::installedVersion() const
{
    if (!QFileInfo::exists(settingsPath()))
        return {};
    // Spaces around the recorded version are trimmed before it is compared.
    return StringFunc::TrimSpaces(IniFileControl::GetIniValue(
        QStringLiteral("Application Setting"), QStringLiteral("version"), settingsPath(), 2048));
}

UpdateInfo CLStartup::fetchInfo() const
{
    // m_updateHost never ends in a slash, so the path joins cleanly.
    const QString url = m_updateHost + InfoPath();
    SiteAccess site;
    // A failed fetch reads as an empty text.
    const UpdateInfo info = UpdateInfo::Parse(fetched(site, url, false) ? site.GetPageSource() : QString());
    // Skipped lines are only logged, and the rest of the text is still used.
    if (info.IgnoredLineCount() > 0)
        qCWarning(lcUpdater).noquote() << info.IgnoredLineCount() << "lines of" << url
                                       << "are neither program nor file lines and were skipped";
    return info;
}

std::optional<UpdateFailure>
CLStartup::planDownloads(const UpdateInfo& info, const QString& version, QList<Download>& downloads) const
{
    // Entries without a URL are dropped silently, and each local file name is derived from its
    // URL.
    for (const UpdateInfo::FileEntry& entry : info.Files(version)) {
        if (!entry.url.isEmpty())
            downloads.append({entry.url, FileNameOfURL(entry.url), entry.sha256});
    }
    // Also reached when every entry of the version lacked a URL.
    if (downloads.isEmpty()) {
        qCWarning(lcUpdater).noquote() << "the update info names no file of version" << version;
        return UpdateFailure{UpdateFailure::Kind::NoDownloads, version};
    }
    // Refused before anything is fetched: such a file could never be installed.
    for (const Download& download : downloads) {
        if (!UpdateFiles::IsPlainFileName(download.fileName)) {
            qCWarning(lcUpdater).noquote() << download.url << "does not name a file in the program folder";
            return UpdateFailure{UpdateFailure::Kind::DownloadFailed, version};
        }
        // Staging checks each file against this hash, so a file without one could not be verified.
        if (download.sha256.isEmpty()) {
            qCWarning(lcUpdater).noquote() << download.url << "comes without a sha256 to check it by";
            return UpdateFailure{UpdateFailure::Kind::DownloadFailed, version};
        }
    }
    return std::nullopt;
}

std::optional<UpdateFailure> CLStartup::install(const QString& version, const QList<Download>& downloads)
{
    ProgressWindow window; // hidden until the first file is named
    // Files are written to staged paths first, and installed files are replaced only by Commit.
    StagedInstall staging(m_folder);
    if (!staging.IsReady()) {
        qCWarning(lcUpdater).noquote() << staging.Error();
        return UpdateFailure{UpdateFailure::Kind::Unexpected, version};
    }
    const auto failure = stageAll(version, downloads, staging, window);
    // The window closes before Commit, whether staging failed or not.
    window.close();
    if (failure)
        return failure;
    if (!staging.Commit()) {
        qCWarning(lcUpdater).noquote() << staging.Error();
        return UpdateFailure{UpdateFailure::Kind::Unexpected, version};
    }
    // The version is recorded only after Commit succeeded, so after a failed commit the settings
    // still name the old version.
    if (!IniFileControl::SetIniValue(
            QStringLiteral("Application Setting"), QStringLiteral("version"), version, settingsPath())) {
        qCWarning(lcUpdater).noquote() << "cannot record version" << version << "in" << settingsPath();
        return UpdateFailure{UpdateFailure::Kind::Unexpected, version};
    }
    return std::nullopt;
}

std::optional<UpdateFailure> CLStartup::stageAll(const QString& version,
                                                 const QList<Download>& downloads,
                                                 StagedInstall& staging,
                                                 ProgressWindow& window) const
{
    for (const Download& download : downloads) {
        window.ShowProgress(version, download.fileName);
        // Files are fetched one at a time in the info's order, and the first failure stops the
        // rest before anything is committed.
        const std::optional<QByteArray> bytes = fetchFile(download.url);
        if (!bytes)
            return UpdateFailure{UpdateFailure::Kind::DownloadFailed, version};
        if (!staging.Stage(download.fileName, *bytes, download.sha256)) {
            qCWarning(lcUpdater).noquote() << staging.Error();
            // A failed verification counts as a failed download, and any other staging error as
            // unexpected.
            const auto kind
                = staging.FailedVerification() ? UpdateFailure::Kind::DownloadFailed : UpdateFailure::Kind::Unexpected;
            return UpdateFailure{kind, version};
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> CLStartup::fetchFile(const QString& url) const
{
    SiteAccess site;
    if (!fetched(site, url, true))
        return std::nullopt;
    // The raw bytes, not the decoded page text, are what the hash is checked over.
    return site.GetPageOriginalSource();
}

std::optional<UpdateFailure> CLStartup::launch(const QString& programFile) const
{
    // Started directly, without a shell and without arguments.
    const QString path = m_folder + programFile;
    // startDetached keeps the program running after the updater exits.
    if (!QProcess::startDetached(path, {})) {
        qCWarning(lcUpdater).noquote() << "cannot start" << path;
        // This failure carries no version.
        return UpdateFailure{UpdateFailure::Kind::Unexpected, QString()};
    }
    qCInfo(lcUpdater).noquote() << "started" << path;
    return std::nullopt;
}

} // namespace velmoro
