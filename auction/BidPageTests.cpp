#include "BidPageTests.h"

#include "auction/BidTexts.h"

#include <QStringList>

namespace velmoro::BidPageTests {

bool IsLoggedInItemPage(const QString& page, const QString& loginId)
{
    return !page.isEmpty() && !page.contains(QStringLiteral("正しくありません"))
        && page.contains(QStringLiteral("こんにちは、"))
        && page.contains(loginId + QStringLiteral(" さん"), Qt::CaseInsensitive);
}

bool IsHighestBidder(const QString& bidders, const QString& loginId)
{
    // The site takes an ID in any letter case at sign-in and shows it in its own.
    if (loginId.isEmpty())
        return false;
    const QStringList pieces = bidders.split(u',');
    for (const QString& piece : pieces) {
        if (piece.trimmed().compare(loginId, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsAuctionEnded(const QString& page)
{
    return page.isEmpty() || page.contains(QStringLiteral("このオークションは既に終了しています。"));
}

bool IsBidRestricted(const QString& page)
{
    return page.isEmpty() || page.contains(QStringLiteral("出品者により入札制限"))
        || page.contains(QStringLiteral("入札の権限がありません"));
}

bool IsBidAccepted(const QString& page)
{
    return !page.isEmpty() && !page.contains(QStringLiteral("申し訳ありません。"))
        && page.contains(QStringLiteral("入札を受け付けました"));
}

QString ClassifyConfirmation(const QString& page)
{
    if (IsBidRestricted(page))
        return BidTexts::Restricted;
    if (IsAuctionEnded(page))
        return BidTexts::Ended;
    if (IsBidAccepted(page))
        return BidTexts::Accepted;
    return BidTexts::NotHighest;
}

} // namespace velmoro::BidPageTests
