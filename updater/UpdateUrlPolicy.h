#pragma once

#include <QString>
#include <QUrl>

namespace velmoro {

// Where the updater may fetch from: any https address; plain http only at the very scheme, host and
// port the settings name as update server, and only when that is this machine (a stand-in server).
class UpdateUrlPolicy
{
public:
    explicit UpdateUrlPolicy(const QString& updateHost);

    bool allows(const QString& url) const;

private:
    QUrl m_updateHost;
    bool m_plainHostAllowed = false;
};

} // namespace velmoro
