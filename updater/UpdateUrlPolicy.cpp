/*
 * Decides which download addresses the updater may fetch. Any valid https URL with a host is
 * allowed. Plain http is allowed only when the configured update address is itself http on a
 * loopback host, and only to that same host and port.
 */
#include "UpdateUrlPolicy.h"

#include <QHostAddress>

namespace velmoro {

namespace {

bool isLoopback(const QString& host)
{
    const QHostAddress address(host);
    return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || (!address.isNull() && address.isLoopback());
}

} // namespace

UpdateUrlPolicy::UpdateUrlPolicy(const QString& updateHost)
    : m_updateHost(updateHost, QUrl::StrictMode)
{
    m_plainHostAllowed = m_updateHost.isValid() && m_updateHost.scheme() == u"http" && isLoopback(m_updateHost.host());
}

bool UpdateUrlPolicy::allows(const QString& url) const
{
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty())
        return false;
    if (target.scheme() == u"https")
        return true;
    return m_plainHostAllowed && target.scheme() == u"http" && target.host() == m_updateHost.host()
        && target.port(80) == m_updateHost.port(80);
}

} // namespace velmoro
