#include "TerminalText.h"

namespace velmoro::TerminalText {

namespace {

bool isCaretControl(char16_t c)
{
    return c < 0x20 || c == 0x7f;
}

// Controls a terminal may act on though JSON need not escape them, and marks that make a line read in
// another order than it is written.
bool isOtherControl(char16_t c)
{
    return (c >= 0x80 && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString visible(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (isCaretControl(code)) {
            shown += u'^';
            shown += QChar(char16_t(code ^ 0x40));
        } else if (isOtherControl(code)) {
            shown += QStringLiteral("<U+%1>").arg(QString::number(code, 16).toUpper().rightJustified(4, u'0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

QString json(const QJsonDocument& document)
{
    // Outside its strings JSON text is ASCII, so whatever is escaped here lies inside a string.
    const QString text = QString::fromUtf8(document.toJson(QJsonDocument::Indented));
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() == 0x7f || isOtherControl(c.unicode()))
            escaped += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        else
            escaped += c;
    }
    return escaped;
}

} // namespace velmoro::TerminalText
