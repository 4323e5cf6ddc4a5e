#pragma once

#include "web/FormScan.h"
#include "web/HTMLFormInputList.h"
#include "web/ReceiveHeaderList.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace velmoro {

class InternetRequest;

// One HTTP exchange and the results of the last one. access() returns at once and its caller awaits
// the answer, so any number of other exchanges run meanwhile; one object is never used by two
// exchanges at once, and lives until its exchange has ended.
// errorFlag is sticky: any failure sets it, and while it is set access() does nothing.
class HTTPAccess : public QObject
{
    Q_OBJECT
public:
    static const QString DefaultUserAgent;
    static const QString DefaultBoundary;

    // Bounds of one reply by purpose: a page, or a file in download mode.
    static constexpr qint64 PageBodyLimit = 4 * 1024 * 1024;
    static constexpr qint64 DownloadBodyLimit = 256 * 1024 * 1024;
    static constexpr int PageDeadlineMs = 60000;
    static constexpr int DownloadDeadlineMs = 600000;
    static constexpr int LowSpeedBytesPerSecond = 256;
    static constexpr int LowSpeedSeconds = 20;

    explicit HTTPAccess(QObject* parent = nullptr);
    ~HTTPAccess() override;

    QString userAgent() const { return m_userAgent; }
    void setUserAgent(const QString& value) { m_userAgent = value; }
    QString boundary() const { return m_boundary; }
    void setBoundary(const QString& value) { m_boundary = value; }
    int connectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(int ms) { m_connectTimeout = ms; }
    int sendTimeout() const { return m_sendTimeout; }
    void setSendTimeout(int ms) { m_sendTimeout = ms; }
    int receiveTimeout() const { return m_recieveTimeout; }
    void setReceiveTimeout(int ms) { m_recieveTimeout = ms; }
    // "AUTO", "EUC", "SJIS" or "UTF8", any letter case.
    QString receiveKanjiType() const { return m_recieveKanjiType; }
    void setReceiveKanjiType(const QString& value) { m_recieveKanjiType = value; }
    bool getFormNameFlag() const { return m_formScan.formNameFromAttribute; }
    void setGetFormNameFlag(bool value) { m_formScan.formNameFromAttribute = value; }
    bool getHiddenNodeFlag() const { return m_formScan.collectHidden; }
    void setGetHiddenNodeFlag(bool value) { m_formScan.collectHidden = value; }
    // The largest body accepted; 0 takes the limit of the purpose (page or download).
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    // The whole request, connect to last byte, must end within this; 0 takes that of the purpose.
    int requestDeadline() const { return m_deadlineMs; }
    void setRequestDeadline(int ms) { m_deadlineMs = ms; }
    bool errorFlag() const { return m_errorFlag; }
    void setErrorFlag(bool value) { m_errorFlag = value; }
    // Body bytes one exchange accepts at most; a longer reply fails with what fitted. Negative: no limit.
    qsizetype bodyLimit() const { return m_bodyLimit; }
    void setBodyLimit(qsizetype bytes) { m_bodyLimit = bytes; }
    // Whether the last failed request may have reached the site: false when it failed before its
    // connection was made, so that sending it again cannot act twice.
    bool requestMayHaveLeft() const { return m_requestMayHaveLeft; }
    // The last exchange failed because its body went past bodyLimit.
    bool bodyLimitReached() const { return m_bodyLimitReached; }
    // Whether the last request (not a redirect's repetition of it) carried a body, which a 307 or 308
    // would send again.
    bool lastRequestHadBody() const { return m_lastSent.hasBody; }
    // The status line of the last reply whose header block arrived, even when its body then failed; 0
    // when the last exchange got no header block.
    int receivedStatus() const { return m_receivedStatus; }

    // The encoding of the last received page; also the one form values are sent in.
    QString kanjiType() const { return m_kanjiType; }

    // One exchange. method is "GET", "POST" or "MULTIPARTPOST" in any letter case; formName's fields
    // become the query (GET) or the body (POST). Yields the status code, 0 on failure.
    QCoro::Task<int> access(QString method,
                            QString url,
                            QString referer,
                            QString cookie,
                            QString formName,
                            QString proxy,
                            QString userName,
                            QString password,
                            bool fileDownload);

    // The last request again, same method and body, to another address (a 307 or 308 redirect).
    QCoro::Task<int> resend(QString url,
                            QString referer,
                            QString cookie,
                            QString proxy,
                            QString userName,
                            QString password,
                            bool fileDownload);

    // Page text; in download mode the body bytes themselves, one character per byte (Latin-1).
    QString getPageSource() const { return m_pageIsBody ? QString::fromLatin1(m_body) : m_pageSource; }
    QString getPageHeaders() const { return m_rawHeaders; }
    QByteArray getPageOriginalSource() const { return m_body; }
    QStringList getSetCookies() const { return m_setCookies; }
    QString getHeaderValue(const QString& name) const { return m_headers.searchValue(name); }
    QString getFormName(int no) const;
    QString getFormAction(int no) const;

    QString getInputValue(const QString& formName, const QString& name) const;
    void setInputValue(const QString& formName, const QString& name, const QString& value);
    void setInputBinaryValue(const QString& formName, const QString& name, const QByteArray& value);
    void setInputValuesFromFile(const QString& formName, const QString& path);
    const HTMLFormInputList& formInputs() const { return m_inputs; }

    // Every response replaces the forms; a request that is repeated after an empty reply needs the
    // forms it was sent with back.
    struct FormSnapshot
    {
        QStringList names;
        QStringList actions;
        HTMLFormInputList inputs;
    };
    FormSnapshot saveForms() const { return {m_formNames, m_formActions, m_inputs}; }
    void restoreForms(const FormSnapshot& forms)
    {
        m_formNames = forms.names;
        m_formActions = forms.actions;
        m_inputs = forms.inputs;
    }

    // Kept for the interface; aborting is done by SiteAccess replacing the object.
    void abort() { }
    // Ends a running exchange as failed ("operation canceled"); nothing when none runs.
    void cancelTransfer();
    bool isBusy() const { return m_activeRequest != nullptr; }

    // Building blocks of the exchange.
    int parseResponseHeaders(const QString& rawHeaders, QString& detectedEncoding);
    QString buildFormQuery(const QString& formName);
    QByteArray buildMultipartBody(const QString& formName, const QString& boundary);
    static QString urlEncode(const QByteArray& bytes);
    void parseForms(const QString& page);

Q_SIGNALS:
    void errorMessage(const QString& message);
    void notice(const QString& message);

private:
    int fail(const QString& message);
    QString decodePage(const QByteArray& body) const;
    void appendBody(const char* data, qsizetype size);

    QString m_userAgent = DefaultUserAgent;
    QString m_boundary = DefaultBoundary;
    int m_connectTimeout = 10000;
    int m_sendTimeout = 10000;
    int m_recieveTimeout = 30000;
    qint64 m_maxBodyBytes = 0;
    int m_deadlineMs = 0;
    QString m_recieveKanjiType = QStringLiteral("AUTO");
    FormScanOptions m_formScan;
    bool m_errorFlag = false;
    qsizetype m_bodyLimit = -1;
    bool m_bodyLimitReached = false;
    int m_receivedStatus = 0;
    bool m_requestMayHaveLeft = false;

    QString m_kanjiType;
    QString m_rawHeaders;
    QByteArray m_body;
    QString m_pageSource;
    // In download mode the page text is the body itself; it is only widened to text when asked for.
    bool m_pageIsBody = false;
    QStringList m_setCookies;
    ReceiveHeaderList m_headers;
    QStringList m_formNames;
    QStringList m_formActions;
    HTMLFormInputList m_inputs;

    InternetRequest* m_activeRequest = nullptr;
    // What the last request sent, for a redirect that keeps method and body.
    struct SentRequest
    {
        QString method = QStringLiteral("GET");
        bool hasBody = false;
        QByteArray body;
        QByteArray contentType; // the Content-Type header line
        QString notice;
    };
    SentRequest m_lastSent;
    bool m_resending = false;
};

} // namespace velmoro
