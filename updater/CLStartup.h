#pragma once

#include "updater/UpdateFailure.h"
#include "updater/UpdateInfo.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmoro {

class ProgressWindow;
class StagedInstall;

// The updater's work: compares the installed version with the newest one the update server
// publishes, installs that version's files when they are all fetched and verified, records the
// version and starts the main program.
class CLStartup
{
public:
    static QString DefaultUpdateHost();
    static QString InfoPath();

    // The program folder of this process and the update server named in its settings file.
    CLStartup();
    // updateHost: scheme://host[:port] of the update server.
    CLStartup(const QString& programFolder, const QString& updateHost);
    ~CLStartup();

    // Any failure ends in its message box; the main program is started only after a check or an
    // update that succeeded.
    void RunUpdate();

    static QString FileNameOfURL(const QString& url);
    // "Hosts"/"Update" of the settings file, or the default when it is missing.
    static QString UpdateHostFromSettings(const QString& settingsPath);

private:
    struct Download
    {
        QString url;
        QString fileName;
        QString sha256;
    };

    std::optional<UpdateFailure> update();
    QString installedVersion() const;
    UpdateInfo fetchInfo() const;
    std::optional<UpdateFailure>
    planDownloads(const UpdateInfo& info, const QString& version, QList<Download>& downloads) const;
    std::optional<UpdateFailure> install(const QString& version, const QList<Download>& downloads);
    std::optional<UpdateFailure> stageAll(const QString& version,
                                          const QList<Download>& downloads,
                                          StagedInstall& staging,
                                          ProgressWindow& window) const;
    std::optional<QByteArray> fetchFile(const QString& url) const;
    std::optional<UpdateFailure> launch(const QString& programFile) const;
    QString settingsPath() const;

    QString m_folder; // with a trailing "/"
    QString m_updateHost;
};

} // namespace velmoro
