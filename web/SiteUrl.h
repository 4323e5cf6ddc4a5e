#pragma once

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <memory>

namespace velmoro {

// One URL as libcurl reads it. The cookie jar, the Referer rule and the transfer all take the host,
// port and path from the same parse, so a URL can never name one host to the jar and another to the
// connection ("https://evil.example#.yahoo.co.jp/"). Only http and https are accepted; a URL with a
// user name or password is refused. Text outside printable ASCII is sent as its Shift_JIS bytes,
// percent-encoded, as the site's pages expect.
class SiteUrl
{
public:
    enum class Error { None, Empty, NoScheme, Protocol, UserInfo, Invalid };

    SiteUrl();
    SiteUrl(const SiteUrl& other);
    SiteUrl& operator=(const SiteUrl& other);
    SiteUrl(SiteUrl&&) noexcept = default;
    SiteUrl& operator=(SiteUrl&&) noexcept = default;
    ~SiteUrl();

    static SiteUrl parse(const QString& url);

    bool isValid() const { return m_error == Error::None; }
    Error error() const { return m_error; }
    // The message an exchange reports for a URL it cannot use.
    QString errorText() const;

    QString scheme() const { return m_scheme; } // "http" or "https"
    bool isHttps() const { return m_scheme == QLatin1String("https"); }
    QString host() const { return m_host; } // lower case; IPv6 addresses in brackets
    int port() const { return m_port; } // the explicit port, else the scheme's
    QString path() const { return m_path; } // never empty; without query
    QString query() const { return m_query; } // without "?"; "" when none
    QString pathAndQuery() const { return m_query.isEmpty() && !m_hasQuery ? m_path : m_path + u'?' + m_query; }
    // scheme://host[:port], the port only when it is not the scheme's own.
    QString origin() const;
    bool sameOrigin(const SiteUrl& other) const;
    // The URL as a Referer may carry it: no fragment.
    QString withoutFragment() const;

    // Replaces the query (already encoded); "" removes it.
    void setQuery(const QString& encodedQuery);

    // The parse libcurl is given for the transfer; valid while this object lives.
    CURLU* handle() const { return m_handle.get(); }

private:
    struct HandleDeleter
    {
        void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
    };
    void readParts();

    std::unique_ptr<CURLU, HandleDeleter> m_handle;
    Error m_error = Error::Empty;
    QString m_scheme;
    QString m_host;
    int m_port = 0;
    QString m_path;
    QString m_query;
    bool m_hasQuery = false;
};

} // namespace velmoro
