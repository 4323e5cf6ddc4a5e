/*
 * Holds and serialises one HTTP response. Headers keep their insertion order with case-insensitive
 * lookup, and head() writes the status line and headers that go before the body.
 */
#include "tools/sitesim/HttpResponse.h"

namespace velmoro::sitesim {

// Only the first header with a matching name is replaced; later duplicates stay as they are.
void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

// Appends even when the name already exists, as repeated headers such as Set-Cookie need.
void HttpResponse::addHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray HttpResponse::head() const
{
    // The status line is always HTTP/1.0, whatever version the request used.
    QByteArray text = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : headers) {
        // Any Content-Length or Connection the caller set is dropped and rewritten below. The
        // length therefore always comes from body.size(), and the connection is always closed.
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0
            && name.compare("Connection", Qt::CaseInsensitive) != 0)
            text += name + ": " + value + "\r\n";
    }
    text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    text += "Connection: close\r\n\r\n";
    return text;
}

QByteArray HttpResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    // Unlisted codes still get a phrase, so the status line always has three parts.
    default:
        return "Status";
    }
}

} // namespace velmoro::sitesim
