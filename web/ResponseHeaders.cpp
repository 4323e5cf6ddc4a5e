/*
 * Turns a raw response header block into a ResponseHeaders value. parse splits the block at CR LF,
 * takes the status from the first line when it has no colon, and splits each other line at its
 * first colon: Set-Cookie values are collected in order, Content-Type only updates the detected
 * encoding, and every other header goes into the list. Lines it cannot use are logged and skipped;
 * the parse itself never fails.
 */
#include "web/ResponseHeaders.h"

#include "common/StringHelpers.h"
#include "web/WebLog.h"

namespace velmoro {

namespace {

QString trimTrailingSpaces(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

QString trimLeadingSpaces(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

// Trailing spaces go first, then one trailing CR LF, CR or LF, then leading spaces: " text/html"
// becomes "text/html".
QString headerValue(const QString& rawValue)
{
    QString value = trimTrailingSpaces(rawValue);
    if (value.endsWith(QLatin1String("\r\n")))
        value.chop(2);
    else if (value.endsWith(u'\r') || value.endsWith(u'\n'))
        value.chop(1);
    return trimLeadingSpaces(value);
}

QString encodingOf(const QString& contentType, const QString& current)
{
    static const QStringList sjisNames = {QStringLiteral("SJIS"),
                                          QStringLiteral("S_JIS"),
                                          QStringLiteral("S-JIS"),
                                          QStringLiteral("SHIFTJIS"),
                                          QStringLiteral("SHIFT_JIS"),
                                          QStringLiteral("SHIFT-JIS")};
    if (contentType.isEmpty())
        return current;
    const QString upper = contentType.toUpper();
    QString encoding = current;
    // Shift_JIS spellings are checked after EUC and UTF-8 and win over them; a value naming none
    // of these, such as charset=ISO-8859-1, keeps current.
    if (upper.contains(QLatin1String("EUC")))
        encoding = QStringLiteral("EUC");
    // A page that says it is UTF-8 is read as UTF-8; read as Shift_JIS it would be garbage.
    else if (upper.contains(QLatin1String("UTF-8")) || upper.contains(QLatin1String("UTF8")))
        encoding = QStringLiteral("UTF8");
    for (const QString& name : sjisNames) {
        if (upper.contains(name))
            return QStringLiteral("SJIS");
    }
    return encoding;
}

int statusOf(const QString& line)
{
    // "HTTP/1.1 200 OK" splits into three pieces and gives 200; "HTTP/1.1 200" has only two pieces
    // and gives 0, as does a non-numeric second piece.
    const QStringList pieces = StringHelpers::trimSpaces(line).split(u' ');
    bool numeric = false;
    const int status = pieces.size() >= 3 ? pieces.at(1).toInt(&numeric) : 0;
    if (!numeric) {
        qCWarning(lcWeb).noquote() << "unrecognised status line:" << line.left(200);
        return 0;
    }
    return status;
}

} // namespace

ResponseHeaders ResponseHeaders::parse(const QString& rawHeaders)
{
    ResponseHeaders result;
    const QStringList lines = rawHeaders.split(QLatin1String("\r\n"));
    // Without any CR LF the split yields one piece, so such a block gets no status and no headers.
    if (lines.size() < 2) {
        if (!rawHeaders.isEmpty())
            qCWarning(lcWeb) << "response header block without line ends; no status";
        return result;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) {
            if (i == 0)
                result.status = statusOf(line);
            else if (!line.isEmpty())
                qCWarning(lcWeb).noquote() << "ignoring response header line without \":\":" << line.left(200);
            continue;
        }
        const QString name = StringHelpers::trimSpaces(line.left(colon));
        const QString value = headerValue(line.mid(colon + 1));
        const QString upperName = name.toUpper();
        // Names are compared here regardless of letter case, but stored in the list with their
        // case as sent.
        if (upperName == QLatin1String("SET-COOKIE"))
            result.setCookies.append(value);
        else if (upperName == QLatin1String("CONTENT-TYPE"))
            result.detectedEncoding = encodingOf(value, result.detectedEncoding);
        else
            result.headers.pushValue(name, value);
    }
    return result;
}

} // namespace velmoro
