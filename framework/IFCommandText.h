#pragma once

#include <QStringList>

#include <optional>

namespace velmoro {

// An interface command as text: lines joined by NUL CR LF, the first line the command word and the
// others its arguments. Arguments may contain CR LF; only the three characters together separate.
struct IFCommandText
{
    QString word;
    QStringList arguments;

    static const QString& separator();
    static QString join(const QStringList& lines);
    // Nothing for an empty text.
    static std::optional<IFCommandText> parse(const QString& text);
};

} // namespace velmoro
