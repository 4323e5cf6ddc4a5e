#pragma once

#include <QString>

namespace velmoro::StringHelpers {

// White space here is exactly: blank, full-width blank U+3000, tab, CR and LF.
bool IsSpace(QChar ch);

QString TrimSpaces(const QString& text);
QString LTrimSpaces(const QString& text);
QString RTrimSpaces(const QString& text);

// Remove every repetition of token from the start (L) or the end (R) of text.
QString LTrimToken(const QString& text, const QString& token);
QString RTrimToken(const QString& text, const QString& token);

struct Split
{
    QString head;
    QString tail;
};

// Head is the text before the first separator, tail the text after it without trailing CR/LF.
Split SplitAt(const QString& text, const QString& separator);

} // namespace velmoro::StringHelpers
