#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace velmoro {

// One request of the web page as the server hands it on: the path without its query, the query's and
// the form's fields decoded, the few headers the page reads.
struct WebRequest
{
    QString method;
    QString path;
    QHash<QString, QString> query;
    QHash<QString, QString> form; // an application/x-www-form-urlencoded body
    QString cookie;
    QString origin;
    QString referer;
    QString host;
    QString forwardedProto; // X-Forwarded-Proto: heard only from a proxy on this machine
    QString peerAddress;
    bool peerIsLoopback = false;
    bool https = false; // the connection itself is TLS
};

// The answer to one request.
struct WebResponse
{
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static WebResponse html(int status, const QString& page);
    static WebResponse text(int status, const QString& text);
    // 303: the browser fetches location with GET, so a reload never sends a form again.
    static WebResponse seeOther(const QString& location);
    static WebResponse notFound();
};

} // namespace velmoro
