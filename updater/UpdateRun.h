#pragma once

#include "updater/ReleaseKey.h"
#include "updater/UpdateFailure.h"
#include "updater/UpdateInfo.h"
#include "updater/UpdateUrlPolicy.h"

#include <QList>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

namespace velmoro {

class ProgressWindow;
class StagedInstall;

// The updater's work: compares the installed version with the newest one the update server
// publishes in an update info signed by the release key, installs that version's files when they are
// all fetched and match what the signed info says of them, records the version and starts the main
// program.
class UpdateRun
{
public:
    static QString defaultUpdateHost();
    static QString infoPath();
    // The detached signature of the update info, beside it.
    static QString signaturePath();
    static constexpr qsizetype InfoLimit = 1 << 20;
    static constexpr qsizetype SignatureLimit = 1024;

    // The program folder of this process and the update server named in its settings file.
    explicit UpdateRun(const ReleaseKey& key);
    // updateHost: scheme://host[:port] of the update server.
    UpdateRun(const QString& programFolder, const QString& updateHost, const ReleaseKey& key);
    ~UpdateRun();

    // Any failure ends in its message box; the main program is started after a check or an update
    // that succeeded, and after an update that was refused with the folder left as it was.
    QCoro::Task<> runUpdate();

    static QString fileNameOfURL(const QString& url);
    // "Hosts"/"Update" of the settings file, or the default when it is missing.
    static QString updateHostFromSettings(const QString& settingsPath);

private:
    struct Download
    {
        QString url;
        QString path; // normalised, relative to the program folder
        QString sha256;
        qint64 length = -1;
    };
    struct Fetched
    {
        bool ok = false;
        QByteArray bytes;
        bool tooLong = false; // more bytes came than were allowed
        QString refusedUrl; // an address the policy does not allow, the request's own or a redirect's
    };

    QCoro::Task<std::optional<UpdateFailure>> update();
    void recoverInterruptedCommit() const;
    QString installedVersion() const;
    QCoro::Task<std::optional<UpdateFailure>> fetchSignedInfo(UpdateInfo& info) const;
    std::optional<UpdateFailure>
    planDownloads(const UpdateInfo& info, const QString& version, QList<Download>& downloads) const;
    QCoro::Task<std::optional<UpdateFailure>> install(const QString& version, const QList<Download>& downloads);
    QCoro::Task<std::optional<UpdateFailure>> stageAll(const QString& version,
                                                       const QList<Download>& downloads,
                                                       StagedInstall& staging,
                                                       ProgressWindow& window) const;
    QCoro::Task<Fetched> fetch(QString url, qsizetype limit, bool download) const;
    std::optional<UpdateFailure> launch(const QString& programFile) const;
    // The main program as built, beside the updater; nothing when there is none.
    std::optional<UpdateFailure> launchInstalled() const;
    QString settingsPath() const;

    QString m_folder; // with a trailing "/"
    QString m_updateHost;
    ReleaseKey m_key;
    UpdateUrlPolicy m_policy;
};

} // namespace velmoro
