/*
 * Builds an escaped copy one character at a time. The five markup characters become entities,
 * control characters become U+FFFD, and everything else is copied.
 */
#include "HtmlText.h"

namespace velmoro::HtmlText {

QString escape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        case u'\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f
                || (c.unicode() >= 0x80 && c.unicode() <= 0x9f))
                escaped += QChar(0xfffd);
            else
                escaped += c;
        }
    }
    return escaped;
}

} // namespace velmoro::HtmlText
