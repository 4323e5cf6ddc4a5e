#include "web/SiteUrl.h"

#include "common/TextCodec.h"

#include <algorithm>

namespace velmoro {

namespace {

// A part of the parse, or nullopt-like "absent" through ok.
QString part(CURLU* handle, CURLUPart which, unsigned flags, bool* present = nullptr)
{
    char* text = nullptr;
    const CURLUcode rc = curl_url_get(handle, which, &text, flags);
    if (present)
        *present = rc == CURLUE_OK;
    if (rc != CURLUE_OK)
        return {};
    const QString value = QString::fromLatin1(text);
    curl_free(text);
    return value;
}

// Spaces, controls and bytes above ASCII are not valid in a request line; escaping them also keeps a
// URL from ever breaking it.
QByteArray escapeUnsafeBytes(const QString& url)
{
    const QByteArray bytes = TextCodec::toCp932(url);
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F) {
            out.append('%');
            out.append(QByteArray::number(b, 16).rightJustified(2, '0').toUpper());
        } else {
            out.append(c);
        }
    }
    return out;
}

// Host names of the web as sent on the wire: letters, digits, "-", "_" and dots, or an IPv6 address in
// brackets. libcurl decodes percent escapes in a host; a host that decodes to anything else is refused.
bool isPlainHost(const QString& host)
{
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        return std::all_of(host.begin() + 1, host.end() - 1, [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || c == u':' || c == u'.';
        });
    }
    return std::all_of(host.begin(), host.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
    });
}

int defaultPort(const QString& scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

} // namespace

SiteUrl::SiteUrl() = default;

SiteUrl::SiteUrl(const SiteUrl& other)
    : m_handle(other.m_handle ? curl_url_dup(other.m_handle.get()) : nullptr)
    , m_error(other.m_error)
    , m_scheme(other.m_scheme)
    , m_host(other.m_host)
    , m_port(other.m_port)
    , m_path(other.m_path)
    , m_query(other.m_query)
    , m_hasQuery(other.m_hasQuery)
{
}

SiteUrl& SiteUrl::operator=(const SiteUrl& other)
{
    if (this != &other) {
        SiteUrl copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SiteUrl::~SiteUrl() = default;

SiteUrl SiteUrl::parse(const QString& url)
{
    SiteUrl parsed;
    if (url.isEmpty())
        return parsed;
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    if (schemeEnd < 0) {
        parsed.m_error = Error::NoScheme;
        return parsed;
    }
    const QString scheme = url.left(schemeEnd).toLower();
    const bool known = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    parsed.m_handle.reset(curl_url());
    CURLU* handle = parsed.m_handle.get();
    parsed.m_error = Error::Invalid;
    if (!handle
        || curl_url_set(
               handle, CURLUPART_URL, escapeUnsafeBytes(url).constData(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS)
            != CURLUE_OK)
        return parsed;
    bool explicitPort = false;
    const QString portText = part(handle, CURLUPART_PORT, 0, &explicitPort);
    if (!known) {
        // An explicit port is taken for any scheme and spoken to as plain HTTP, as always.
        if (!explicitPort) {
            parsed.m_error = Error::Protocol;
            return parsed;
        }
        if (curl_url_set(handle, CURLUPART_SCHEME, "http", 0) != CURLUE_OK)
            return parsed;
    }
    bool user = false;
    bool password = false;
    part(handle, CURLUPART_USER, 0, &user);
    part(handle, CURLUPART_PASSWORD, 0, &password);
    if (user || password) {
        parsed.m_error = Error::UserInfo;
        return parsed;
    }
    parsed.m_scheme = known ? scheme : QStringLiteral("http");
    parsed.m_host = part(handle, CURLUPART_HOST, 0).toLower();
    if (parsed.m_host.isEmpty() || !isPlainHost(parsed.m_host))
        return parsed;
    parsed.m_port = explicitPort ? portText.toInt() : defaultPort(parsed.m_scheme);
    if (parsed.m_port <= 0 || parsed.m_port > 65535)
        return parsed;
    parsed.m_path = part(handle, CURLUPART_PATH, 0);
    if (parsed.m_path.isEmpty())
        parsed.m_path = QStringLiteral("/");
    parsed.m_query = part(handle, CURLUPART_QUERY, 0, &parsed.m_hasQuery);
    parsed.m_error = Error::None;
    return parsed;
}

QString SiteUrl::errorText() const
{
    switch (m_error) {
    case Error::None:
        return {};
    case Error::Empty:
        return QStringLiteral("URL is empty.");
    case Error::NoScheme:
    case Error::Invalid:
        return QStringLiteral("URL is invalid.");
    case Error::Protocol:
        return QStringLiteral("No support protocol!!");
    case Error::UserInfo:
        return QStringLiteral("URL is invalid: a user name or password in a site address is not sent.");
    }
    return {};
}

QString SiteUrl::origin() const
{
    if (!isValid())
        return {};
    QString text = m_scheme + QLatin1String("://") + m_host;
    if (m_port != defaultPort(m_scheme))
        text += u':' + QString::number(m_port);
    return text;
}

bool SiteUrl::sameOrigin(const SiteUrl& other) const
{
    return isValid() && other.isValid() && m_scheme == other.m_scheme && m_host == other.m_host
        && m_port == other.m_port;
}

QString SiteUrl::withoutFragment() const
{
    return isValid() ? origin() + pathAndQuery() : QString();
}

void SiteUrl::setQuery(const QString& encodedQuery)
{
    if (!isValid())
        return;
    // Set as a whole URL from this parse's own parts: setting the query part alone would rewrite its
    // percent escapes in lower case, and the site's forms expect them as sent.
    const QByteArray query = escapeUnsafeBytes(encodedQuery);
    QByteArray text = (m_scheme + QLatin1String("://") + m_host + u':' + QString::number(m_port) + m_path).toLatin1();
    if (!query.isEmpty())
        text += '?' + query;
    if (curl_url_set(m_handle.get(), CURLUPART_URL, text.constData(), CURLU_PATH_AS_IS) != CURLUE_OK) {
        m_error = Error::Invalid;
        return;
    }
    m_query = QString::fromLatin1(query);
    m_hasQuery = !query.isEmpty();
}

} // namespace velmoro
