/*
 * Carries out page requests with cookies, Referer and redirects handled between steps. getAccess,
 * postAccess and multipartPostAccess all go through request, which sends the first request on the
 * current HTTPAccess, lets followRedirects repeat requests while the status is 3xx, and then
 * stores the last response's Set-Cookie values. m_resultNo and m_lastUrl are overwritten at each
 * step, so they end as the status and URL of the final response; m_resultNo is set to 0 when the
 * access is closed, a redirect is refused or the chain runs too long. abort swaps in a fresh
 * HTTPAccess while a running request keeps its own reference to the old one.
 */
#include "web/SiteAccess.h"

#include "web/CookieFunction.h"
#include "web/SiteUrl.h"
#include "web/WebLog.h"

namespace velmoro {

namespace {

QString statusNotice(int status)
{
    return QStringLiteral("Status > ") + QString::number(status) + QStringLiteral("\r\n");
}

bool keepsMethod(int status)
{
    return status == 307 || status == 308;
}

} // namespace

SiteAccess::SiteAccess(QObject* parent)
    : QObject(parent)
    , m_http(makeExchange())
    , m_cookies(std::make_shared<CookieList>())
{
}

SiteAccess::~SiteAccess() = default;

std::shared_ptr<HTTPAccess> SiteAccess::makeExchange()
{
    auto http = std::make_shared<HTTPAccess>();
    // Each exchange, including every replacement made by abort, forwards its messages through this
    // object's signals.
    connect(http.get(), &HTTPAccess::errorMessage, this, &SiteAccess::errorMessage);
    connect(http.get(), &HTTPAccess::notice, this, &SiteAccess::notice);
    return http;
}

QCoro::Task<> SiteAccess::getAccess(
    QString url, QString formName, QString proxy, QString userName, QString password, bool fileDownload)
{
    // The request keeps its own copies of the arguments: no frame of its own is needed here.
    return request(QStringLiteral("GET"),
                   QStringLiteral("Connect [GET]> "),
                   std::move(url),
                   std::move(formName),
                   std::move(proxy),
                   std::move(userName),
                   std::move(password),
                   fileDownload);
}

QCoro::Task<> SiteAccess::postAccess(
    QString url, QString formName, QString proxy, QString userName, QString password, bool fileDownload)
{
    return request(QStringLiteral("POST"),
                   QStringLiteral("Connect [POST]> "),
                   std::move(url),
                   std::move(formName),
                   std::move(proxy),
                   std::move(userName),
                   std::move(password),
                   fileDownload);
}

QCoro::Task<> SiteAccess::multipartPostAccess(
    QString url, QString formName, QString proxy, QString userName, QString password, bool fileDownload)
{
    return request(QStringLiteral("MULTIPARTPOST"),
                   QStringLiteral("Connect [POST] multipart> "),
                   std::move(url),
                   std::move(formName),
                   std::move(proxy),
                   std::move(userName),
                   std::move(password),
                   fileDownload);
}

QCoro::Task<> SiteAccess::request(QString method,
                                  QString label,
                                  QString url,
                                  QString formName,
                                  QString proxy,
                                  QString userName,
                                  QString password,
                                  bool fileDownload)
{
    Q_EMIT notice(label + url);
    // The notice above still goes out; the current exchange's error flag is set so callers see a
    // failure, and no network call is made.
    if (m_closed) {
        m_resultNo = 0;
        m_http->setErrorFlag(true);
        co_return;
    }
    // Kept by the exchange itself: abort() may replace it meanwhile.
    const std::shared_ptr<HTTPAccess> http = m_http;
    // Cookies for url are taken from the jar at send time; the Referer is derived from the page
    // fetched before.
    const QString cookie = m_cookies->getCookieString(url);
    m_resultNo = co_await http->access(
        method, url, refererFor(m_lastUrl, url), cookie, formName, proxy, userName, password, fileDownload);
    Q_EMIT notice(statusNotice(m_resultNo));
    m_lastUrl = url;
    co_await followRedirects(http, proxy, userName, password, fileDownload);
    // A status of 0 skips storing cookies; otherwise the final response's Set-Cookie values are
    // stored against m_lastUrl, which by now is the last URL redirected to.
    if (m_resultNo == 0)
        co_return;
    storeCookies(http->getSetCookies(), m_lastUrl);
}

QCoro::Task<> SiteAccess::followRedirects(
    std::shared_ptr<HTTPAccess> exchange, QString proxy, QString userName, QString password, bool fileDownload)
{
    HTTPAccess& http = *exchange;
    int followed = 0;
    // followed counts requests already repeated, so with MaxRedirects 20 at most 20 redirects are
    // followed and a 21st 3xx answer stops the chain.
    while (m_resultNo >= 300 && m_resultNo <= 399) {
        if (followed == MaxRedirects) {
            qCWarning(lcWeb) << "redirect chain longer than" << MaxRedirects << "steps stopped at" << m_lastUrl;
            http.setErrorFlag(true);
            m_resultNo = 0;
            Q_EMIT errorMessage(QStringLiteral("Too many redirects: stopped after %1.").arg(MaxRedirects));
            co_return;
        }
        ++followed;
        // Cookies set by the redirecting response are stored before the next request, so they
        // already go out with it.
        storeCookies(http.getSetCookies(), m_lastUrl);
        const QString current = resolveLocation(http.getHeaderValue(QStringLiteral("Location")), m_lastUrl);
        if (!redirectAllowed(m_lastUrl, current) || (m_redirectCheck && !m_redirectCheck(current))) {
            // What was asked for encrypted, and its cookies, must not go on in the clear; a caller may
            // narrow where redirects may lead further.
            refuseRedirect(http, current, QStringLiteral("Redirect refused: ") + current);
            co_return;
        }
        // The form check is consulted only for a 307 or 308 after a request that carried a body,
        // and only when one is set.
        if (keepsMethod(m_resultNo) && http.lastRequestHadBody() && m_formRedirectCheck) {
            // The body goes again as it is: only where the form itself could have been sent.
            if (const QString why = m_formRedirectCheck(m_lastUrl, current); !why.isEmpty()) {
                refuseRedirect(http, current, QStringLiteral("Redirect refused: ") + why);
                co_return;
            }
        }
        Q_EMIT notice(QStringLiteral("Connect (Redirect)> ") + current);
        const QString referer = refererFor(m_lastUrl, current);
        const QString cookie = m_cookies->getCookieString(current);
        // A download stays a download across redirects: an update file moved elsewhere still arrives
        // as its bytes. 307 and 308 repeat the request as it was; the others fetch the new address.
        m_resultNo = keepsMethod(m_resultNo)
            ? co_await http.resend(current, referer, cookie, proxy, userName, password, fileDownload)
            : co_await http.access(
                QStringLiteral("GET"), current, referer, cookie, {}, proxy, userName, password, fileDownload);
        m_lastUrl = current;
        Q_EMIT notice(statusNotice(m_resultNo));
    }
}

// Marks the exchange failed and sets m_resultNo to 0, which request then takes as its cue not to
// store the final cookies.
void SiteAccess::refuseRedirect(HTTPAccess& http, const QString& url, const QString& message)
{
    qCWarning(lcWeb).noquote() << "refused a redirect from" << m_lastUrl << "to" << url << "-" << message;
    http.setErrorFlag(true);
    m_resultNo = 0;
    Q_EMIT errorMessage(message);
}

void SiteAccess::storeCookies(const QStringList& setCookies, const QString& url)
{
    for (const QString& cookie : setCookies) {
        // Each cookie goes to the system store first when ieCookieKeep is on, then to the jar, in
        // the order received.
        if (m_ieCookieKeep)
            CookieFunction::setSystemCookie(url, cookie);
        m_cookies->setCookie(cookie, url);
    }
}

void SiteAccess::setCookie(const QString& value, const QString& currentUrl)
{
    // The system store needs a page, so it falls back to the last URL; the jar still gets
    // currentUrl as given, even when empty.
    const QString storeUrl = currentUrl.isEmpty() ? m_lastUrl : currentUrl;
    if (m_ieCookieKeep && !storeUrl.isEmpty())
        CookieFunction::setSystemCookie(storeUrl, value);
    m_cookies->setCookie(value, currentUrl);
}

void SiteAccess::abort()
{
    // The old exchange is cancelled before being replaced; a request still awaiting it holds its
    // own shared pointer, so it stays alive until that request ends.
    if (m_http)
        m_http->cancelTransfer();
    m_http = makeExchange();
}

void SiteAccess::setCookieObject(std::shared_ptr<CookieList> jar)
{
    if (jar)
        m_cookies = std::move(jar);
}

bool SiteAccess::redirectAllowed(const QString& fromUrl, const QString& toUrl)
{
    return !SiteUrl::parse(fromUrl).isHttps() || SiteUrl::parse(toUrl).isHttps();
}

QString SiteAccess::refererFor(const QString& previousUrl, const QString& nextUrl)
{
    const SiteUrl from = SiteUrl::parse(previousUrl);
    const SiteUrl to = SiteUrl::parse(nextUrl);
    if (!from.isValid() || !to.isValid() || (from.isHttps() && !to.isHttps()))
        return {};
    return from.sameOrigin(to) ? from.withoutFragment() : from.origin() + u'/';
}

QString SiteAccess::resolveLocation(const QString& location, const QString& currentUrl)
{
    if (location.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return location;
    const qsizetype schemeEnd = currentUrl.indexOf(QLatin1String("://"));
    if (currentUrl.isEmpty() || schemeEnd < 0)
        return location;
    QString root;
    QString folder;
    const qsizetype rootSlash = currentUrl.indexOf(u'/', schemeEnd + 3);
    if (rootSlash < 0) {
        root = currentUrl + u'/';
        folder = root;
    } else {
        root = currentUrl.left(rootSlash + 1);
        folder = currentUrl.left(currentUrl.lastIndexOf(u'/') + 1);
    }
    if (location.isEmpty())
        return folder;
    if (location.startsWith(u'/'))
        return root + location.mid(1);
    if (location.startsWith(QLatin1String("./")))
        return folder + location.mid(2);
    return folder + location;
}

} // namespace velmoro
