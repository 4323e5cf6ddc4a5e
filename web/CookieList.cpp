#include "web/CookieList.h"

#include "common/StringFunc.h"
#include "web/WebLog.h"

#include <QHostAddress>
#include <QStringList>

#include <algorithm>

namespace velmoro {

const QString CookieList::DeletedValue = QStringLiteral("delete-flag");

namespace {

struct UrlHostPath
{
    QString host; // may carry a port
    QString path;
    bool valid = false;
};

// Host and path as the jar sees a URL: without "http://" or "https://", split at the first "/".
UrlHostPath splitUrl(const QString& url)
{
    QString rest = url;
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (rest.startsWith(scheme, Qt::CaseInsensitive)) {
            rest = rest.mid(scheme.size());
            break;
        }
    }
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        return {};
    return {rest.left(slash), rest.mid(slash), true};
}

QString withoutPort(const QString& hostPort)
{
    if (hostPort.startsWith(u'[')) {
        const qsizetype close = hostPort.indexOf(u']');
        return close < 0 ? hostPort : hostPort.left(close + 1);
    }
    const qsizetype colon = hostPort.indexOf(u':');
    return colon < 0 ? hostPort : hostPort.left(colon);
}

bool isIpAddress(const QString& host)
{
    QString bare = host;
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.mid(1, bare.size() - 2);
    return !QHostAddress(bare).isNull();
}

} // namespace

QString CookieList::HostOf(const QString& url)
{
    QString rest = url;
    const qsizetype scheme = rest.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        rest = rest.mid(scheme + 3);
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0)
        rest = rest.left(slash);
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0)
        rest = rest.mid(at + 1);
    return withoutPort(rest).toLower();
}

bool CookieList::DomainMatches(const QString& host, const QString& domain)
{
    const QString bareHost = host.toLower();
    QString bareDomain = StringFunc::TrimSpaces(domain).toLower();
    if (bareDomain.startsWith(u'.'))
        bareDomain.remove(0, 1);
    if (bareHost.isEmpty() || bareDomain.isEmpty())
        return false;
    if (bareHost == bareDomain)
        return true;
    return !isIpAddress(bareHost) && bareHost.endsWith(u'.' + bareDomain);
}

void CookieList::SetCookie(const QString& cookieString, const QString& originUrl)
{
    CookieRecord cookie;
    bool named = false;
    for (const QString& piece : cookieString.split(u';')) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = StringFunc::TrimSpaces(piece.left(eq));
        const QString value = StringFunc::TrimSpaces(piece.mid(eq + 1));
        const QString lowerKey = key.toLower();
        if (lowerKey == QLatin1String("expires"))
            cookie.expires = value;
        else if (lowerKey == QLatin1String("path"))
            cookie.path = value;
        else if (lowerKey == QLatin1String("domain"))
            cookie.domain = value;
        else if (!named) {
            cookie.name = key;
            cookie.value = value;
            named = true;
        }
    }
    if (!named) {
        qCWarning(lcWeb) << "ignoring a Set-Cookie value without name=value";
        return;
    }
    if (!originUrl.isEmpty()) {
        const QString origin = HostOf(originUrl);
        if (cookie.domain.isEmpty()) {
            cookie.host = origin;
        } else if (!DomainMatches(origin, cookie.domain)) {
            qCWarning(lcWeb).noquote() << "refusing cookie" << cookie.name << "for domain" << cookie.domain
                                       << "sent by host" << origin;
            return;
        }
    }
    const auto same = std::find_if(m_records.begin(), m_records.end(), [&cookie](const CookieRecord& r) {
        return r.name == cookie.name && r.path == cookie.path && r.domain == cookie.domain
            && (!cookie.domain.isEmpty() || r.host == cookie.host);
    });
    if (same == m_records.end()) {
        m_records.push_back(cookie);
        return;
    }
    same->value = cookie.value;
    same->expires = cookie.expires;
}

QString CookieList::GetCookieString(const QString& url) const
{
    const UrlHostPath target = splitUrl(url);
    if (!target.valid)
        return {};
    const QString host = withoutPort(target.host).toLower();
    QStringList pairs;
    for (const CookieRecord& record : m_records) {
        const bool hostOk = record.domain.isEmpty() ? record.host.isEmpty() || record.host == host
                                                    : DomainMatches(host, record.domain);
        if (!hostOk || !target.path.startsWith(record.path) || record.value == DeletedValue)
            continue;
        pairs.append(record.name + u'=' + record.value);
    }
    return pairs.join(QLatin1String("; "));
}

void CookieList::DeleteCookie(const QString& key)
{
    for (CookieRecord& record : m_records) {
        if (record.name == key)
            record.value = DeletedValue;
    }
}

} // namespace velmoro
