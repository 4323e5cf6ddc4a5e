#pragma once

#include "tools/sitesim/PageCharset.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>

namespace velmoro::sitesim::test {

// What came back on one connection, byte for byte and split into its parts.
struct RawResponse
{
    QByteArray raw;
    bool closed = false;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    QList<QByteArray> headerValues(const QByteArray& name) const;
    qsizetype contentLength() const;
};

// Talks to a server of the same thread by spinning the event loop while it waits. The deadline only
// guards against a hung test; no assertion depends on how long anything takes.
class RawHttp
{
public:
    using Enough = std::function<bool(const QByteArray& received)>;
    static RawResponse exchange(quint16 port, const QByteArray& request, const Enough& enough = {});
};

struct Page
{
    RawResponse response;
    QString text;
    // The charset label of the Content-Type, as sent.
    QByteArray charset;

    int status() const { return response.status; }
    // Value of the hidden input of that name, or of any input when there is no hidden one.
    QString input(const QString& name) const;
    // Action of the n-th form (from 1).
    QString formAction(int n) const;
};

// A small browser: keeps cookies, speaks proxy form or origin form, decodes pages by their label.
class SiteClient
{
public:
    using Fields = QList<QPair<QString, QString>>;

    explicit SiteClient(quint16 port, bool proxyForm = true);

    Page get(const QString& url);
    Page post(const QString& url, const Fields& fields, PageEncoding encoding = PageEncoding::ShiftJis);
    QString cookie(const QString& name) const { return m_cookies.value(name); }
    const QList<QByteArray>& lastSetCookies() const { return m_lastSetCookies; }

    // Signs in through the challenge form; the page that answers the sent form.
    Page signIn(const QString& id, const QString& password);
    // Item page, bid post, confirmation post; the answer to the confirmation, or the first answer that
    // carries no form to go on with.
    Page bid(const QString& auctionId, qint64 amount, const QString& password, int quantity = 1);

    static QString md5Response(const QString& password, const QString& challenge);
    static QByteArray urlEncode(const Fields& fields, PageEncoding encoding);

private:
    Page send(const QByteArray& method, const QString& url, const QByteArray& body);

    quint16 m_port;
    bool m_proxyForm;
    QMap<QString, QString> m_cookies;
    QList<QByteArray> m_lastSetCookies;
};

} // namespace velmoro::sitesim::test
