#pragma once

#include "web/CookieList.h"
#include "web/HTTPAccess.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace velmoro {

// Fetches and posts pages the way a browser does between pages: cookies from the jar go out with
// every request and every Set-Cookie comes back into it, each request names the page before it as
// referrer (within the bounds a browser keeps), and redirects are followed (at most MaxRedirects of
// them, never from https to http). A request returns at once and its caller awaits the end; the
// object lives until then, and runs one request at a time.
class SiteAccess : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRedirects = 20;
    // Asked before a redirect is followed; false stops the exchange as failed without contacting url.
    using RedirectCheck = std::function<bool(const QString& url)>;
    // Asked before a 307 or 308 sends a request's body again to url: "" lets it go, else the reason it
    // may not (the body is a form that carries the account).
    using FormRedirectCheck = std::function<QString(const QString& fromUrl, const QString& url)>;

    explicit SiteAccess(QObject* parent = nullptr);
    ~SiteAccess() override;

    QCoro::Task<> getAccess(QString url,
                            QString formName = {},
                            QString proxy = {},
                            QString userName = {},
                            QString password = {},
                            bool fileDownload = false);
    QCoro::Task<> postAccess(QString url,
                             QString formName,
                             QString proxy = {},
                             QString userName = {},
                             QString password = {},
                             bool fileDownload = false);
    QCoro::Task<> multipartPostAccess(QString url,
                                      QString formName,
                                      QString proxy = {},
                                      QString userName = {},
                                      QString password = {},
                                      bool fileDownload = false);

    QString getPageSource() const { return m_http->getPageSource(); }
    QString getPageHeaders() const { return m_http->getPageHeaders(); }
    QByteArray getPageOriginalSource() const { return m_http->getPageOriginalSource(); }
    QString getFormName(int no) const { return m_http->getFormName(no); }
    QString getFormAction(int no) const { return m_http->getFormAction(no); }
    QString getInputValue(const QString& formName, const QString& name) const
    {
        return m_http->getInputValue(formName, name);
    }
    void setInputValue(const QString& formName, const QString& name, const QString& value)
    {
        m_http->setInputValue(formName, name, value);
    }
    void setInputBinaryValue(const QString& formName, const QString& name, const QByteArray& value)
    {
        m_http->setInputBinaryValue(formName, name, value);
    }
    HTTPAccess::FormSnapshot saveForms() const { return m_http->saveForms(); }
    void restoreForms(const HTTPAccess::FormSnapshot& forms) { m_http->restoreForms(forms); }
    void setInputValuesFromFile(const QString& formName, const QString& path)
    {
        m_http->setInputValuesFromFile(formName, path);
    }

    // Puts one Set-Cookie text into the jar (and the browser's store when ieCookieKeep is set).
    // currentUrl names the page it came from; without one the cookie is taken as given.
    void setCookie(const QString& value, const QString& currentUrl = {});
    void deleteCookie(const QString& key) { m_cookies->deleteCookie(key); }

    // Replaces the exchange object by a new one: settings back to their initial values, results
    // gone. A transfer still running ends as failed. Jar, ieCookieKeep, resultNo and last URL stay.
    void abort();

    int resultNo() const { return m_resultNo; }
    // A closed access fails every request at once, without reaching the network.
    void setClosed(bool closed) { m_closed = closed; }
    QString lastURL() const { return m_lastUrl; }

    bool errorFlag() const { return m_http->errorFlag(); }
    void setErrorFlag(bool value) { m_http->setErrorFlag(value); }
    void setBodyLimit(qsizetype bytes) { m_http->setBodyLimit(bytes); }
    bool bodyLimitReached() const { return m_http->bodyLimitReached(); }
    int receivedStatus() const { return m_http->receivedStatus(); }
    // Whether the last failed request may have reached the site (see HTTPAccess).
    bool requestMayHaveLeft() const { return m_http->requestMayHaveLeft(); }
    void setRedirectCheck(RedirectCheck check) { m_redirectCheck = std::move(check); }
    void setFormRedirectCheck(FormRedirectCheck check) { m_formRedirectCheck = std::move(check); }
    QString boundary() const { return m_http->boundary(); }
    void setBoundary(const QString& value) { m_http->setBoundary(value); }
    QString userAgent() const { return m_http->userAgent(); }
    void setUserAgent(const QString& value) { m_http->setUserAgent(value); }
    int connectTimeout() const { return m_http->connectTimeout(); }
    void setConnectTimeout(int ms) { m_http->setConnectTimeout(ms); }
    int sendTimeout() const { return m_http->sendTimeout(); }
    void setSendTimeout(int ms) { m_http->setSendTimeout(ms); }
    int receiveTimeout() const { return m_http->receiveTimeout(); }
    void setReceiveTimeout(int ms) { m_http->setReceiveTimeout(ms); }
    qint64 maxBodyBytes() const { return m_http->maxBodyBytes(); }
    void setMaxBodyBytes(qint64 bytes) { m_http->setMaxBodyBytes(bytes); }
    int requestDeadline() const { return m_http->requestDeadline(); }
    void setRequestDeadline(int ms) { m_http->setRequestDeadline(ms); }
    QString receiveKanjiType() const { return m_http->receiveKanjiType(); }
    void setReceiveKanjiType(const QString& value) { m_http->setReceiveKanjiType(value); }
    bool getFormNameFlag() const { return m_http->getFormNameFlag(); }
    void setGetFormNameFlag(bool value) { m_http->setGetFormNameFlag(value); }
    bool getHiddenNodeFlag() const { return m_http->getHiddenNodeFlag(); }
    void setGetHiddenNodeFlag(bool value) { m_http->setGetHiddenNodeFlag(value); }

    bool ieCookieKeep() const { return m_ieCookieKeep; }
    void setIECookieKeep(bool value) { m_ieCookieKeep = value; }

    std::shared_ptr<CookieList> cookieObject() const { return m_cookies; }
    // Shares jar with whoever else holds it; a null jar is ignored.
    void setCookieObject(std::shared_ptr<CookieList> jar);

    // Whether a redirect from fromUrl may be followed to toUrl: never from https to anything else.
    static bool redirectAllowed(const QString& fromUrl, const QString& toUrl);
    // The Referer a request to nextUrl carries after previousUrl, as a browser's
    // strict-origin-when-cross-origin: the whole address within one origin, only the origin to
    // another, nothing from https to http.
    static QString refererFor(const QString& previousUrl, const QString& nextUrl);
    // Resolves a Location header against the URL that answered with it.
    static QString resolveLocation(const QString& location, const QString& currentUrl);

Q_SIGNALS:
    void errorMessage(const QString& message);
    void notice(const QString& message);

private:
    QCoro::Task<> request(QString method,
                          QString label,
                          QString url,
                          QString formName,
                          QString proxy,
                          QString userName,
                          QString password,
                          bool fileDownload);
    QCoro::Task<> followRedirects(
        std::shared_ptr<HTTPAccess> exchange, QString proxy, QString userName, QString password, bool fileDownload);
    void refuseRedirect(HTTPAccess& http, const QString& url, const QString& message);
    void storeCookies(const QStringList& setCookies, const QString& url);
    std::shared_ptr<HTTPAccess> makeExchange();

    // Shared so that an exchange still on the stack survives Abort replacing it.
    std::shared_ptr<HTTPAccess> m_http;
    std::shared_ptr<CookieList> m_cookies;
    RedirectCheck m_redirectCheck;
    FormRedirectCheck m_formRedirectCheck;
    bool m_ieCookieKeep = false;
    bool m_closed = false;
    int m_resultNo = 0;
    QString m_lastUrl;
};

} // namespace velmoro
