/*
 * Builds the common response shapes: HTML or plain-text bodies encoded as UTF-8 with a matching
 * content type, an empty 303 that carries a Location header, and a plain-text 404.
 */
#include "WebExchange.h"

namespace velmoro {

WebResponse WebResponse::html(int status, const QString& page)
{
    return WebResponse{status, "text/html; charset=utf-8", page.toUtf8(), {}};
}

WebResponse WebResponse::text(int status, const QString& text)
{
    return WebResponse{status, "text/plain; charset=utf-8", text.toUtf8(), {}};
}

WebResponse WebResponse::seeOther(const QString& location)
{
    return WebResponse{303, "text/plain; charset=utf-8", {}, {{"Location", location.toUtf8()}}};
}

WebResponse WebResponse::notFound()
{
    return text(404, QStringLiteral("見つかりません (404)"));
}

} // namespace velmoro
