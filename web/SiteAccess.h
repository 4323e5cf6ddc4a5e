#pragma once

#include "web/CookieList.h"
#include "web/HTTPAccess.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmoro {

// Fetches and posts pages the way a browser does between pages: cookies from the jar go out with
// every request and every Set-Cookie comes back into it, each request names the page before it as
// referrer (within the bounds a browser keeps), and redirects are followed (at most MaxRedirects of
// them, never from https to http).
class SiteAccess : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRedirects = 20;
    // Asked before a redirect is followed; false stops the exchange as failed without contacting url.
    using RedirectCheck = std::function<bool(const QString& url)>;

    explicit SiteAccess(QObject* parent = nullptr);
    ~SiteAccess() override;

    void GetAccess(const QString& url,
                   const QString& formName = {},
                   const QString& proxy = {},
                   const QString& userName = {},
                   const QString& password = {},
                   bool fileDownload = false);
    void PostAccess(const QString& url,
                    const QString& formName,
                    const QString& proxy = {},
                    const QString& userName = {},
                    const QString& password = {},
                    bool fileDownload = false);
    void MultipartPostAccess(const QString& url,
                             const QString& formName,
                             const QString& proxy = {},
                             const QString& userName = {},
                             const QString& password = {},
                             bool fileDownload = false);

    QString GetPageSource() const { return m_http->GetPageSource(); }
    QString GetPageHeaders() const { return m_http->GetPageHeaders(); }
    QByteArray GetPageOriginalSource() const { return m_http->GetPageOriginalSource(); }
    QString GetFormName(int no) const { return m_http->GetFormName(no); }
    QString GetFormAction(int no) const { return m_http->GetFormAction(no); }
    QString GetInputValue(const QString& formName, const QString& name) const
    {
        return m_http->GetInputValue(formName, name);
    }
    void SetInputValue(const QString& formName, const QString& name, const QString& value)
    {
        m_http->SetInputValue(formName, name, value);
    }
    void SetInputBinaryValue(const QString& formName, const QString& name, const QByteArray& value)
    {
        m_http->SetInputBinaryValue(formName, name, value);
    }
    HTTPAccess::FormSnapshot SaveForms() const { return m_http->SaveForms(); }
    void RestoreForms(const HTTPAccess::FormSnapshot& forms) { m_http->RestoreForms(forms); }
    void SetInputValuesFromFile(const QString& formName, const QString& path)
    {
        m_http->SetInputValuesFromFile(formName, path);
    }

    // Puts one Set-Cookie text into the jar (and the browser's store when IECookieKeep is set).
    // currentUrl names the page it came from; without one the cookie is taken as given.
    void SetCookie(const QString& value, const QString& currentUrl = {});
    void DeleteCookie(const QString& key) { m_cookies->DeleteCookie(key); }

    // Replaces the exchange object by a new one: settings back to their initial values, results
    // gone. A transfer still running ends as failed. Jar, IECookieKeep, ResultNo and last URL stay.
    void Abort();

    int ResultNo() const { return m_resultNo; }
    QString LastURL() const { return m_lastUrl; }

    bool ErrorFlag() const { return m_http->ErrorFlag(); }
    void SetErrorFlag(bool value) { m_http->SetErrorFlag(value); }
    void SetBodyLimit(qsizetype bytes) { m_http->SetBodyLimit(bytes); }
    bool BodyLimitReached() const { return m_http->BodyLimitReached(); }
    void SetRedirectCheck(RedirectCheck check) { m_redirectCheck = std::move(check); }
    QString Boundary() const { return m_http->Boundary(); }
    void SetBoundary(const QString& value) { m_http->SetBoundary(value); }
    QString UserAgent() const { return m_http->UserAgent(); }
    void SetUserAgent(const QString& value) { m_http->SetUserAgent(value); }
    int ConnectTimeout() const { return m_http->ConnectTimeout(); }
    void SetConnectTimeout(int ms) { m_http->SetConnectTimeout(ms); }
    int SendTimeout() const { return m_http->SendTimeout(); }
    void SetSendTimeout(int ms) { m_http->SetSendTimeout(ms); }
    int ReceiveTimeout() const { return m_http->ReceiveTimeout(); }
    void SetReceiveTimeout(int ms) { m_http->SetReceiveTimeout(ms); }
    qint64 MaxBodyBytes() const { return m_http->MaxBodyBytes(); }
    void SetMaxBodyBytes(qint64 bytes) { m_http->SetMaxBodyBytes(bytes); }
    int RequestDeadline() const { return m_http->RequestDeadline(); }
    void SetRequestDeadline(int ms) { m_http->SetRequestDeadline(ms); }
    QString ReceiveKanjiType() const { return m_http->ReceiveKanjiType(); }
    void SetReceiveKanjiType(const QString& value) { m_http->SetReceiveKanjiType(value); }
    bool GetFormNameFlag() const { return m_http->GetFormNameFlag(); }
    void SetGetFormNameFlag(bool value) { m_http->SetGetFormNameFlag(value); }
    bool GetHiddenNodeFlag() const { return m_http->GetHiddenNodeFlag(); }
    void SetGetHiddenNodeFlag(bool value) { m_http->SetGetHiddenNodeFlag(value); }

    bool IECookieKeep() const { return m_ieCookieKeep; }
    void SetIECookieKeep(bool value) { m_ieCookieKeep = value; }

    std::shared_ptr<CookieList> CookieObject() const { return m_cookies; }
    // Shares jar with whoever else holds it; a null jar is ignored.
    void SetCookieObject(std::shared_ptr<CookieList> jar);

    // Whether a redirect from fromUrl may be followed to toUrl: never from https to anything else.
    static bool RedirectAllowed(const QString& fromUrl, const QString& toUrl);
    // The Referer a request to nextUrl carries after previousUrl, as a browser's
    // strict-origin-when-cross-origin: the whole address within one origin, only the origin to
    // another, nothing from https to http.
    static QString RefererFor(const QString& previousUrl, const QString& nextUrl);
    // Resolves a Location header against the URL that answered with it.
    static QString ResolveLocation(const QString& location, const QString& currentUrl);

Q_SIGNALS:
    void ErrorMessage(const QString& message);
    void Notice(const QString& message);

private:
    void request(const QString& method,
                 const QString& label,
                 const QString& url,
                 const QString& formName,
                 const QString& proxy,
                 const QString& userName,
                 const QString& password,
                 bool fileDownload);
    void followRedirects(
        HTTPAccess& http, const QString& proxy, const QString& userName, const QString& password, bool fileDownload);
    void storeCookies(const QStringList& setCookies, const QString& url);
    std::shared_ptr<HTTPAccess> makeExchange();

    // Shared so that an exchange still on the stack survives Abort replacing it.
    std::shared_ptr<HTTPAccess> m_http;
    std::shared_ptr<CookieList> m_cookies;
    RedirectCheck m_redirectCheck;
    bool m_ieCookieKeep = false;
    int m_resultNo = 0;
    QString m_lastUrl;
};

} // namespace velmoro
