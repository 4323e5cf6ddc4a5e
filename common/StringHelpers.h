#pragma once

#include <QString>

namespace velmoro::StringHelpers {

// White space here is exactly: blank, full-width blank U+3000, tab, CR and LF.
bool isSpace(QChar ch);

QString trimSpaces(const QString& text);
QString lTrimSpaces(const QString& text);
QString rTrimSpaces(const QString& text);

// Remove every repetition of token from the start (L) or the end (R) of text.
QString lTrimToken(const QString& text, const QString& token);
QString rTrimToken(const QString& text, const QString& token);

struct Split
{
    QString head;
    QString tail;
};

// Control characters (C0, DEL, C1, and the line and paragraph separators) each become a blank: a
// text taken from a page can then never break the line-joined message it travels in.
QString replaceControlCharacters(const QString& text);

// Head is the text before the first separator, tail the text after it without trailing CR/LF.
Split splitAt(const QString& text, const QString& separator);

} // namespace velmoro::StringHelpers
