/*
 * Turns a list of lines into one command text and back, splitting only on the three-character
 * separator.
 */
#include "IFCommandText.h"

namespace velmoro {

const QString& IFCommandText::separator()
{
    static const QString sep = QString(QChar(u'\0')) + u"\r\n";
    return sep;
}

QString IFCommandText::join(const QStringList& lines)
{
    return lines.join(separator());
}

std::optional<IFCommandText> IFCommandText::parse(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // A text without the separator yields the whole text as the word and no arguments.
    QStringList lines = text.split(separator());
    IFCommandText command;
    command.word = lines.takeFirst();
    command.arguments = std::move(lines);
    return command;
}

} // namespace velmoro
