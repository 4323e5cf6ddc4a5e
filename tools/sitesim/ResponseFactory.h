#pragma once

#include "tools/sitesim/HttpResponse.h"
#include "tools/sitesim/PageCharset.h"

#include <QJsonValue>

namespace velmoro::sitesim {

// Ready-made answers with the right Content-Type.
class ResponseFactory
{
public:
    static HttpResponse html(const QString& page, PageEncoding encoding, int status = 200);
    static HttpResponse text(const QString& text, int status = 200);
    static HttpResponse bytes(const QByteArray& body, const QByteArray& contentType, int status = 200);
    static HttpResponse json(const QJsonValue& value, int status = 200);
    static HttpResponse jsonError(const QString& message, int status = 400);
    static HttpResponse redirect(const QString& location, int status = 302);
    // Swaps the charset label of the Content-Type for one that does not fit the body.
    static void mislabelCharset(HttpResponse& response);
};

} // namespace velmoro::sitesim
