/*
 * Drives one updater run from the version check to starting the main program. runUpdate skips
 * updating in a package-managed folder; otherwise it awaits update, which recovers an interrupted
 * commit, fetches the info and its detached signature, verifies and parses them, and compares
 * versions. It then plans and checks every download before fetching any, stages each file through
 * StagedInstall and commits them together. Addresses are checked against m_policy before a
 * request, and inside fetch for each redirect. Each step returns an UpdateFailure, and only
 * runUpdate shows it and decides whether the installed program is still started.
 */
#include "UpdateRun.h"

#include "updater/ProgressWindow.h"
#include "updater/StagedInstall.h"
#include "updater/UpdateFiles.h"
#include "updater/UpdateMessageBox.h"
#include "updater/UpdaterLog.h"

#include "common/Clock.h"
#include "common/IniFile.h"
#include "common/ProgramFolderPath.h"
#include "common/StringHelpers.h"
#include "keywords/SettingsKeys.h"
#include "shared/AppPath.h"
#include "shared/SettingsLocation.h"
#include "updating/UpdateCommit.h"
#include "web/SiteAccess.h"

#include <QFileInfo>
#include <QProcess>
#include <QSet>

namespace velmoro {

namespace {

// The main program as built, in the portable folder and in the system's.
const QStringList BuiltProgramNames{QStringLiteral("Velmoro"), QStringLiteral("velmoro")};

// The detail becomes the second line of the FileRefused message, under the line naming the
// version.
UpdateFailure refusedFile(const QString& version, const QString& detail)
{
    return UpdateFailure{UpdateFailure::Kind::FileRefused, version, detail};
}

QString insecureDetail(const QString& url)
{
    return url + QStringLiteral(": 暗号化されていない接続のため取得しません。");
}

// Reached when fetch recorded a refused redirect for the info or its signature. The version stays
// empty because nothing has been read yet.
UpdateFailure infoRefused(const QString& url)
{
    qCWarning(lcUpdater).noquote() << "the update info was redirected to" << url
                                   << ", which is no https address; nothing is installed";
    return UpdateFailure{UpdateFailure::Kind::InfoRefused, QString(), url};
}

} // namespace

QString UpdateRun::defaultUpdateHost()
{
    return QStringLiteral("https://update.velmoro.jp");
}

QString UpdateRun::infoPath()
{
    return QStringLiteral("/update_exe/velmoro/info");
}

QString UpdateRun::signaturePath()
{
    return infoPath() + QStringLiteral(".sig");
}

// Both the program folder and the settings file come from this process's own application path.
UpdateRun::UpdateRun(const ReleaseKey& key)
    : UpdateRun(AppPath::getAppPath(), updateHostFromSettings(AppPath::getAppPath() + SettingsKeys::FileName), key)
{
}

UpdateRun::UpdateRun(const QString& programFolder, const QString& updateHost, const ReleaseKey& key)
    : m_folder(AppPath::withTrailingSeparator(programFolder))
    , m_updateHost(updateHost)
    , m_key(key)
    , m_policy(updateHost)
{
}

UpdateRun::~UpdateRun() = default;

QString UpdateRun::fileNameOfURL(const QString& url)
{
    return UpdateFiles::fileNameOfURL(url);
}

QString UpdateRun::updateHostFromSettings(const QString& settingsPath)
{
    QString host = IniFile::getIniValue(SettingsKeys::HostsSection, QStringLiteral("Update"), settingsPath).trimmed();
    while (host.endsWith(u'/'))
        host.chop(1);
    return host.isEmpty() ? defaultUpdateHost() : host;
}

QString UpdateRun::settingsPath() const
{
    return m_folder + SettingsKeys::FileName;
}

QCoro::Task<> UpdateRun::runUpdate()
{
    // The package manager owns an installed program folder: writing into it would fail or fight it.
    if (SettingsLocation::isPackageManaged(m_folder)) {
        qCInfo(lcUpdater).noquote() << "Velmoro in" << m_folder
                                    << "is installed by the system; updates come with the system's package manager"
                                    << "(apt). Starting Velmoro.";
        if (const auto failure = launchInstalled())
            UpdateMessageBox::show(failure->messageText());
        co_return;
    }
    // On success, update has already started the new or current program, so only a failure reaches
    // the message box.
    const auto failure = co_await update();
    if (!failure)
        co_return;
    UpdateMessageBox::show(failure->messageText());
    // Refusals leave the folder untouched, so the installed program is started after the message.
    // If that launch fails, it is only logged and not shown a second time.
    if (failure->startsInstalledProgram()) {
        if (launchInstalled())
            qCWarning(lcUpdater).noquote() << "the installed program could not be started either";
    }
}

void UpdateRun::recoverInterruptedCommit() const
{
    QString detail;
    const auto outcome = UpdateCommit::recover(m_folder, &detail);
    // Finished and RolledBack are logged with their detail, and Nothing stays silent. Any other
    // outcome is logged as a recovery that did not succeed, and the run still goes on.
    if (outcome == UpdateCommit::Recovery::Finished || outcome == UpdateCommit::Recovery::RolledBack)
        qCWarning(lcUpdater).noquote() << detail;
    else if (outcome != UpdateCommit::Recovery::Nothing)
        qCWarning(lcUpdater).noquote() << "an interrupted update was not recovered:" << detail;
}

QCoro::Task<std::optional<UpdateFailure>> UpdateRun::update()
{
    // Runs first, before this run reads the settings file or writes anything into the folder.
    recoverInterruptedCommit();
    // Without a release key nothing can be verified, so the run ends by starting the installed
    // program, and its result is the launch's.
    if (m_key.isEmpty()) {
        qCInfo(lcUpdater).noquote()
            << "this VelmoroUpdate was built without a release key, so it installs no update: updates come"
            << "with a new download of Velmoro or with the package manager. Starting Velmoro.";
        co_return launchInstalled();
    }
    // Empty when the settings file is missing; then any newest version is installed, because the
    // check below is skipped.
    const QString installed = installedVersion();
    UpdateInfo info;
    if (auto failure = co_await fetchSignedInfo(info))
        co_return failure;
    const QString newest = info.newest();
    const QString programFile = info.programFile(newest);
    if (programFile.isEmpty()) {
        qCWarning(lcUpdater).noquote() << "the update info names no program file for its newest version"
                                       << (newest.isEmpty() ? QStringLiteral("(none)") : newest);
        co_return UpdateFailure{UpdateFailure::Kind::NoProgramFile, newest};
    }
    // Only a file directly in the program folder may be started.
    if (!UpdateFiles::isPlainFileName(programFile)) {
        qCWarning(lcUpdater).noquote() << "the update info names the program file" << programFile
                                       << "outside the program folder; it is not started";
        co_return UpdateFailure{UpdateFailure::Kind::NoProgramFile, newest};
    }
    // With installed "1.9" and newest "1.10", the run updates. With "2.0" against "1.10", it
    // refuses as OlderRelease. With "1.10.0" against "1.10", neither is newer and the current
    // program is started. An installed value that is no version counts as older than any version.
    if (!installed.isEmpty() && !UpdateInfo::isNewer(newest, installed)) {
        if (UpdateInfo::isNewer(installed, newest)) {
            qCWarning(lcUpdater).noquote() << "the update server offers version" << newest
                                           << ", older than the installed" << installed << "; nothing is installed";
            co_return UpdateFailure{UpdateFailure::Kind::OlderRelease, newest, QString(), installed};
        }
        qCInfo(lcUpdater).noquote() << "version" << installed << "is the newest";
        co_return launch(programFile);
    }

    // Every entry is checked before any byte is fetched, so one bad entry refuses the whole
    // release.
    QList<Download> downloads;
    if (auto failure = planDownloads(info, newest, downloads))
        co_return failure;
    if (auto failure = co_await install(newest, downloads))
        co_return failure;
    co_return launch(programFile);
}

QString UpdateRun::installedVersion() const
{
    if (!QFileInfo::exists(settingsPath()))
        return {};
    return StringHelpers::trimSpaces(
        IniFile::getIniValue(SettingsKeys::ApplicationSection, SettingsKeys::Version, settingsPath(), 2048));
}

QCoro::Task<std::optional<UpdateFailure>> UpdateRun::fetchSignedInfo(UpdateInfo& info) const
{
    // The policy is checked before the first request, so a refused host is never contacted.
    const QString url = m_updateHost + infoPath();
    if (!m_policy.allows(url)) {
        qCWarning(lcUpdater).noquote() << url << "is no https address; the update info is not fetched";
        co_return UpdateFailure{UpdateFailure::Kind::InfoRefused, QString(), url};
    }
    const Fetched text = co_await fetch(url, InfoLimit, true);
    if (!text.refusedUrl.isEmpty())
        co_return infoRefused(text.refusedUrl);
    // A failed fetch reads as an empty text.
    if (!text.ok)
        co_return UpdateFailure{UpdateFailure::Kind::NoProgramFile, QString()};
    // The signature comes from the same host under signaturePath, and its body is capped at
    // SignatureLimit bytes.
    const Fetched signature = co_await fetch(m_updateHost + signaturePath(), SignatureLimit, true);
    if (!signature.refusedUrl.isEmpty())
        co_return infoRefused(signature.refusedUrl);
    // Nothing of the text is read before its signature holds.
    if (!signature.ok || !m_key.verifies(text.bytes, signature.bytes)) {
        qCWarning(lcUpdater).noquote() << url
                                       << (signature.ok ? "is not signed by the release key"
                                                        : "comes without its signature");
        co_return UpdateFailure{UpdateFailure::Kind::Untrusted, QString()};
    }
    // Parsed only after verification, with the verified bytes decoded as UTF-8.
    info = UpdateInfo::parse(QString::fromUtf8(text.bytes));
    if (info.ignoredLineCount() > 0)
        qCWarning(lcUpdater).noquote() << info.ignoredLineCount() << "lines of" << url
                                       << "are neither program nor file lines and were skipped";
    const QDateTime now = Clock::now().toUTC();
    // A missing expiry counts as expired, and so does an expiry equal to the current time.
    if (!info.expires().isValid() || info.expires() <= now) {
        qCWarning(lcUpdater).noquote() << url << "expired"
                                       << (info.expires().isValid() ? info.expires().toString(Qt::ISODate)
                                                                    : QStringLiteral("(no expiry given)"));
        co_return UpdateFailure{UpdateFailure::Kind::Expired, info.newest()};
    }
    co_return std::nullopt;
}

std::optional<UpdateFailure>
UpdateRun::planDownloads(const UpdateInfo& info, const QString& version, QList<Download>& downloads) const
{
    // Entries without a URL are dropped. A missing path takes the URL's file name, so
    // ".../lib/x.so" is installed as "x.so".
    for (const UpdateInfo::FileEntry& entry : info.files(version)) {
        if (!entry.url.isEmpty())
            downloads.append(
                {entry.url, entry.path.isEmpty() ? fileNameOfURL(entry.url) : entry.path, entry.sha256, entry.length});
    }
    if (downloads.isEmpty()) {
        qCWarning(lcUpdater).noquote() << "the update info names no file of version" << version;
        return UpdateFailure{UpdateFailure::Kind::NoDownloads, version};
    }
    // Refused before anything is fetched: such a file could never be installed.
    QSet<QString> seen;
    for (Download& download : downloads) {
        const auto path = ProgramFolderPath::normalise(download.path);
        // Refused here: a path that normalise rejects, the settings file itself in any letter case
        // (commit writes the version into it), or a second entry with the same normalised path.
        if (!path || path->compare(SettingsKeys::FileName, Qt::CaseInsensitive) == 0 || seen.contains(*path)) {
            qCWarning(lcUpdater).noquote()
                << download.url << "names" << download.path << "which is no file of its own inside the program folder";
            return refusedFile(version,
                               download.path + QStringLiteral(": プログラムフォルダー内のファイル名ではありません。"));
        }
        // From here on, the normalised path is used for staging, the progress window and every
        // message.
        download.path = *path;
        seen.insert(*path);
        // Empty sha256 and length -1 are the parser's markers for a piece the line did not carry.
        if (download.sha256.isEmpty() || download.length < 0) {
            qCWarning(lcUpdater).noquote() << download.url << "comes without a signed sha256 and length";
            return refusedFile(version, download.path + QStringLiteral(": 署名された長さとSHA-256がありません。"));
        }
        if (!m_policy.allows(download.url)) {
            qCWarning(lcUpdater).noquote() << download.url << "is no https address; it is not fetched";
            return refusedFile(version, insecureDetail(download.url));
        }
        // The link comes back relative to the program folder, hence m_folder + link in the log.
        // StagedInstall can refuse with Link again while writing.
        if (const QString link = ProgramFolderPath::linkOnTheWay(m_folder, *path); !link.isEmpty()) {
            qCWarning(lcUpdater).noquote() << m_folder + link << "is a symbolic link; nothing is written through it";
            return refusedFile(version,
                               download.path + QStringLiteral(": シンボリックリンクを経由するため書き込みません。"));
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<UpdateFailure>> UpdateRun::install(const QString& version, const QList<Download>& downloads)
{
    // The window lives through all of staging and is closed before commit, so no progress is shown
    // while the files move.
    ProgressWindow window; // hidden until the first file is named
    StagedInstall staging(m_folder);
    // A staging that is not ready ends as Unexpected with its error logged, before anything is
    // fetched.
    if (!staging.isReady()) {
        qCWarning(lcUpdater).noquote() << staging.error();
        co_return UpdateFailure{UpdateFailure::Kind::Unexpected, version};
    }
    const auto failure = co_await stageAll(version, downloads, staging, window);
    window.close();
    if (failure)
        co_return failure;
    // Commit happens only after every file has been staged, so a failure in stageAll leaves the
    // program folder as it was.
    if (!staging.commit(version, settingsPath())) {
        qCWarning(lcUpdater).noquote() << staging.error();
        co_return UpdateFailure{UpdateFailure::Kind::Unexpected, version};
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<UpdateFailure>> UpdateRun::stageAll(const QString& version,
                                                              const QList<Download>& downloads,
                                                              StagedInstall& staging,
                                                              ProgressWindow& window) const
{
    for (const Download& download : downloads) {
        window.showProgress(version, download.path);
        // Cut at the signed length: a byte more already tells that this is not the signed file.
        const Fetched file = co_await fetch(download.url, download.length, true);
        if (!file.refusedUrl.isEmpty())
            co_return refusedFile(version, insecureDetail(file.refusedUrl));
        // tooLong is tested before ok, because an over-long body also leaves ok false.
        if (file.tooLong) {
            qCWarning(lcUpdater).noquote() << download.url << "is longer than its signed length" << download.length;
            co_return refusedFile(version, download.path + QStringLiteral(": 署名された長さと異なります。"));
        }
        if (!file.ok)
            co_return UpdateFailure{UpdateFailure::Kind::DownloadFailed, version};
        // stage checks the length and the hash again, and its Refusal picks the detail line of the
        // message.
        if (!staging.stage(download.path, file.bytes, download.length, download.sha256)) {
            qCWarning(lcUpdater).noquote() << staging.error();
            switch (staging.lastRefusal()) {
            case StagedInstall::Refusal::Length:
                co_return refusedFile(version, download.path + QStringLiteral(": 署名された長さと異なります。"));
            case StagedInstall::Refusal::Hash:
                co_return refusedFile(version, download.path + QStringLiteral(": 署名されたSHA-256と異なります。"));
            case StagedInstall::Refusal::Link:
                co_return refusedFile(
                    version, download.path + QStringLiteral(": シンボリックリンクを経由するため書き込みません。"));
            // None and Storage become Unexpected rather than a refusal, so the installed program
            // is not started after them.
            case StagedInstall::Refusal::None:
            case StagedInstall::Refusal::Storage:
                break;
            }
            co_return UpdateFailure{UpdateFailure::Kind::Unexpected, version};
        }
    }
    co_return std::nullopt;
}

QCoro::Task<UpdateRun::Fetched> UpdateRun::fetch(QString url, qsizetype limit, bool download) const
{
    Fetched result;
    SiteAccess site;
    QObject::connect(&site, &SiteAccess::errorMessage, &site, [url](const QString& message) {
        qCWarning(lcUpdater).noquote() << url << "failed:" << message.trimmed();
    });
    site.setBodyLimit(limit);
    // The check is called with each redirect target. For an address the policy does not allow, it
    // records it in result and returns false. A recorded address takes precedence over any status
    // below.
    site.setRedirectCheck([this, &result](const QString& next) {
        if (m_policy.allows(next))
            return true;
        result.refusedUrl = next;
        return false;
    });
    co_await site.getAccess(url, {}, {}, {}, {}, download);
    if (!result.refusedUrl.isEmpty())
        co_return result;
    // The status decides first: an error page is not the file, whatever its length (one longer than
    // the file was cut at the file's length and failed as too long).
    const int status = site.errorFlag() ? site.receivedStatus() : site.resultNo();
    if (status != 0 && (status < 200 || status > 299)) {
        qCWarning(lcUpdater).noquote() << url << "answered with status" << status;
        co_return result;
    }
    // An error with a 2xx or 0 status is marked tooLong only when the body limit was reached; any
    // other error stays a plain failure.
    if (site.errorFlag()) {
        result.tooLong = site.bodyLimitReached();
        co_return result;
    }
    result.ok = true;
    result.bytes = site.getPageOriginalSource();
    co_return result;
}

std::optional<UpdateFailure> UpdateRun::launch(const QString& programFile) const
{
    // Started directly, without a shell and without arguments.
    const QString path = m_folder + programFile;
    // A failed start yields Unexpected, which is not a refusal, so runUpdate does not try
    // launchInstalled after it.
    if (!QProcess::startDetached(path, {})) {
        qCWarning(lcUpdater).noquote() << "cannot start" << path;
        return UpdateFailure{UpdateFailure::Kind::Unexpected, QString()};
    }
    qCInfo(lcUpdater).noquote() << "started" << path;
    return std::nullopt;
}

std::optional<UpdateFailure> UpdateRun::launchInstalled() const
{
    for (const QString& name : BuiltProgramNames) {
        if (QFileInfo(m_folder + name).isExecutable())
            return launch(name);
    }
    qCWarning(lcUpdater).noquote() << "no Velmoro program beside the updater in" << m_folder;
    // Reported as Unexpected without a version, because none of the built names is executable in
    // the folder.
    return UpdateFailure{UpdateFailure::Kind::Unexpected, QString()};
}

} // namespace velmoro
