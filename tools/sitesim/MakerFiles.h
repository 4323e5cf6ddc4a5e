#pragma once

#include "tools/sitesim/Scenario.h"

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
    // Program lines "version>program" and file lines "version,url,sha256=hex"; base is
    // "http://" + the host the client asked, so the download links lead back the same way.
    QString updateInfo(const QString& base) const;
    std::optional<UpdateFileSpec> file(const QString& version, const QString& name) const;

    void setServerList(const QString& text) { m_serverList = text; }
    void setUpdate(const UpdateSpec& update) { m_update = update; }
    const UpdateSpec& update() const { return m_update; }

    static QString defaultServerList();
    static QString filePath(const QString& version, const QString& name);

private:
    QString m_serverList;
    UpdateSpec m_update;
};

} // namespace velmoro::sitesim
