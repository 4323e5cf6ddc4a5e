/*
 * Builds HTTP responses whose Content-Type matches the body, each with the same Server header.
 * mislabelCharset changes an existing response afterwards so that its charset label no longer
 * fits.
 */
#include "tools/sitesim/ResponseFactory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velmoro::sitesim {

HttpResponse ResponseFactory::html(const QString& page, PageEncoding encoding, int status)
{
    // The page is encoded and labelled with the same encoding, so the bytes and the header agree.
    return bytes(PageCharset::encode(page, encoding), "text/html; charset=" + PageCharset::label(encoding), status);
}

HttpResponse ResponseFactory::text(const QString& text, int status)
{
    return bytes(text.toUtf8(), "text/plain", status);
}

HttpResponse ResponseFactory::bytes(const QByteArray& body, const QByteArray& contentType, int status)
{
    HttpResponse response;
    response.status = status;
    response.setHeader("Server", "velmoro-sitesim");
    response.setHeader("Content-Type", contentType);
    response.body = body;
    return response;
}

HttpResponse ResponseFactory::json(const QJsonValue& value, int status)
{
    // Any value that is not an array is written as an object, so a string or a number gives "{}".
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return bytes(document.toJson(QJsonDocument::Indented), "application/json; charset=UTF-8", status);
}

HttpResponse ResponseFactory::jsonError(const QString& message, int status)
{
    return json(QJsonObject{{QStringLiteral("error"), message}}, status);
}

HttpResponse ResponseFactory::redirect(const QString& location, int status)
{
    HttpResponse response = bytes({}, "text/html", status);
    response.setHeader("Location", location.toUtf8());
    return response;
}

void ResponseFactory::mislabelCharset(HttpResponse& response)
{
    QByteArray type = response.header("Content-Type");
    // The search runs on a lowercased copy of the same length, so the index found also fits the
    // original header.
    const qsizetype at = type.toLower().indexOf("charset=");
    if (at < 0) {
        // With no charset parameter present, "; charset=EUC-JP" is appended.
        response.setHeader("Content-Type", type + "; charset=" + PageCharset::label(PageEncoding::EucJp));
        return;
    }
    // Everything after "charset=" is taken as the name, so a trailing parameter makes it unknown,
    // and an unknown name is treated as Shift_JIS and relabelled EUC-JP; "text/html;
    // charset=EUC-JP" becomes "text/html; charset=Shift_JIS".
    const auto actual = PageCharset::fromName(QString::fromLatin1(type.mid(at + 8)));
    type.truncate(at + 8);
    response.setHeader("Content-Type", type + PageCharset::wrongLabel(actual.value_or(PageEncoding::ShiftJis)));
}

} // namespace velmoro::sitesim
