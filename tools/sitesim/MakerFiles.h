#pragma once

#include "tools/sitesim/Scenario.h"

#include <QDateTime>

#include <optional>

namespace velmoro::sitesim {

// What the maker's servers publish: the auction-server list and the update information with the
// files it names.
class MakerFiles
{
public:
    MakerFiles(QString serverList, UpdateSpec update);

    // One line of 26 "key:designator" entries separated by single spaces.
    QString serverList() const;
    // Program lines "version>program", file lines "version,url,sha256=hex,length=n[,path=p]" and the
    // expiry line, as UTF-8; base is "http://" + the host the client asked, so the download links lead
    // back the same way. This is the signed text; servedInfo may differ from it by one byte.
    QByteArray updateInfo(const QString& base) const;
    QByteArray servedInfo(const QString& base) const;
    // The detached signature file of updateInfo(base) with the scenario's key; empty for "none".
    QByteArray signature(const QString& base) const;
    std::optional<UpdateFileSpec> file(const QString& version, const QString& name) const;

    void setServerList(const QString& text) { m_serverList = text; }
    void setUpdate(const UpdateSpec& update);
    const UpdateSpec& update() const { return m_update; }

    static QString defaultServerList();
    static QString filePath(const QString& version, const QString& name);

private:
    QString m_serverList;
    UpdateSpec m_update;
    QDateTime m_expires; // UTC
};

} // namespace velmoro::sitesim
