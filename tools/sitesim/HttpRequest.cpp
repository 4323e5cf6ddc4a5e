/*
 * Looks up request headers and parses the Cookie header. Cookies are parsed again from the header
 * on every call and are not cached. Only the first Cookie header is used, because header() stops
 * at the first match.
 */
#include "tools/sitesim/HttpRequest.h"

#include <QStringList>

namespace velmoro::sitesim {

namespace {

QList<QPair<QString, QString>> parseCookies(const QByteArray& header)
{
    QList<QPair<QString, QString>> cookies;
    for (const QByteArray& piece : header.split(';')) {
        // Skips pieces without '=' and pieces with an empty name such as "=x". "a=1; b=2" gives
        // ("a","1") and ("b","2"), with names and values trimmed and read as Latin-1.
        const qsizetype eq = piece.indexOf('=');
        if (eq <= 0)
            continue;
        cookies.append(
            {QString::fromLatin1(piece.left(eq).trimmed()), QString::fromLatin1(piece.mid(eq + 1).trimmed())});
    }
    return cookies;
}

} // namespace

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        // Header names match ignoring case, and the first matching header wins.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString HttpRequest::cookie(const QString& name) const
{
    for (const auto& [key, value] : parseCookies(header("Cookie"))) {
        // Cookie names match with case, and the first cookie of that name wins.
        if (key == name)
            return value;
    }
    return {};
}

QStringList HttpRequest::cookieNames() const
{
    QStringList names;
    for (const auto& cookie : parseCookies(header("Cookie")))
        names.append(cookie.first);
    return names;
}

} // namespace velmoro::sitesim
