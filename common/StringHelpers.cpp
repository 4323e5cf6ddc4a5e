/*
 * Small text helpers: trimming blanks, tabs, line ends and the ideographic space, trimming
 * repeated tokens, replacing control characters with spaces, and splitting text once at a
 * separator.
 */
#include "StringHelpers.h"

#include <algorithm>

namespace velmoro::StringHelpers {

bool isSpace(QChar ch)
{
    const char16_t c = ch.unicode();
    // The ideographic space U+3000 counts as a space; other Unicode spaces do not.
    return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'\r' || c == u'\n';
}

QString replaceControlCharacters(const QString& text)
{
    // Other_Control covers tab, CR and LF as well; the line and paragraph separators are added.
    const auto isControl = [](QChar ch) {
        const auto category = ch.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph;
    };
    // Text without such characters is returned unchanged, without a copy being edited.
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    QString clean = text;
    std::replace_if(clean.begin(), clean.end(), isControl, QChar(u' '));
    return clean;
}

QString lTrimSpaces(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && isSpace(text.at(start)))
        ++start;
    return text.mid(start);
}

QString rTrimSpaces(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isSpace(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString trimSpaces(const QString& text)
{
    return lTrimSpaces(rTrimSpaces(text));
}

QString lTrimToken(const QString& text, const QString& token)
{
    if (token.isEmpty())
        return text;
    qsizetype start = 0;
    // Example: lTrimToken("ababx", "ab") gives "x".
    while (QStringView(text).mid(start).startsWith(token))
        start += token.size();
    return text.mid(start);
}

QString rTrimToken(const QString& text, const QString& token)
{
    if (token.isEmpty())
        return text;
    qsizetype end = text.size();
    // Example: rTrimToken("xabab", "ab") gives "x".
    while (QStringView(text).left(end).endsWith(token))
        end -= token.size();
    return text.left(end);
}

Split splitAt(const QString& text, const QString& separator)
{
    // Empty text gives a default-constructed Split.
    if (text.isEmpty())
        return {};
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    // When the separator is empty or absent, the whole text is the first part and the second part
    // is empty.
    if (at < 0)
        return {text, QString()};
    QString tail = text.mid(at + separator.size());
    qsizetype end = tail.size();
    // Only the second part loses trailing CR and LF. Example: "k=v\r\n" split at "=" gives "k" and
    // "v".
    while (end > 0 && (tail.at(end - 1) == u'\r' || tail.at(end - 1) == u'\n'))
        --end;
    tail.truncate(end);
    return {text.left(at), tail};
}

} // namespace velmoro::StringHelpers
