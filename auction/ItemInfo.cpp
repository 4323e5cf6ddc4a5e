#include "ItemInfo.h"

#include "auction/SiteAddresses.h"
#include "common/Clock.h"

namespace velmoro {

QDateTime ItemInfo::computedEnd() const
{
    if (fineEndMs > 0)
        return QDateTime::fromMSecsSinceEpoch(fineEndMs);
    // The site ends auctions on a whole second and counts the seconds left down to whole seconds, so
    // the end is the first whole second at or after the reading + remaining. Cutting the fraction off
    // instead would put the end up to a second early, and every bid that much earlier than the user
    // chose.
    QDateTime end = (remainingReadAt.isValid() ? remainingReadAt : Clock::now()).addSecs(remainingSeconds);
    // A site known to round the seconds left up ends within the second before: its whole second is the
    // last at or before the reading + remaining.
    if (const int ms = end.time().msec(); ms != 0)
        end = end.addMSecs(roundsUp ? -ms : 1000 - ms);
    return end;
}

QStringList ItemInfo::missingFields() const
{
    QStringList missing;
    if (title.isEmpty())
        missing << QStringLiteral("品名");
    if (price < Currency())
        missing << QStringLiteral("現在の価格");
    const QDateTime end = QDateTime::fromString(endTime, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (!end.isValid() || end == SiteAddresses::zeroDate())
        missing << QStringLiteral("終了日時");
    if (bidUnit < Currency())
        missing << QStringLiteral("入札単位");
    return missing;
}

} // namespace velmoro
