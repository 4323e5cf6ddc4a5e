/*
 * Turns an end-time text into the time left, for list cells. displayText reads the program's clock
 * and hands the cell's text to remainingText, which does all the parsing and formatting against
 * whatever now it is given.
 */
#include "RemainingTimeDelegate.h"

#include "common/Clock.h"

namespace velmoro {

QString RemainingTimeDelegate::remainingText(const QString& endTime, const QDateTime& now)
{
    // Spaces around the text are trimmed; text in any other format gives an invalid time and an
    // empty cell.
    const QDateTime end = QDateTime::fromString(endTime.trimmed(), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (!end.isValid())
        return QString();
    const qint64 left = now.secsTo(end);
    if (left <= 0)
        return QStringLiteral("終了");
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(left % 86400 / 3600, 2, 10, QChar(u'0'))
                              .arg(left % 3600 / 60, 2, 10, QChar(u'0'))
                              .arg(left % 60, 2, 10, QChar(u'0'));
    // With 93784 seconds left: 93784 / 86400 = 1 day, 7384 / 3600 = 2 hours, 184 / 60 = 3 minutes
    // and 4 seconds, so "1日 02:03:04".
    return left >= 86400 ? QStringLiteral("%1日 ").arg(left / 86400) + clock : clock;
}

QString RemainingTimeDelegate::displayText(const QVariant& value, const QLocale&) const
{
    return remainingText(value.toString(), Clock::now());
}

} // namespace velmoro
