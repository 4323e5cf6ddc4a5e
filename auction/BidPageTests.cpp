/*
 * Tells from fixed phrases in a page's text whether the user is signed in, whether the user leads,
 * and whether the auction has ended, is restricted or took the bid. An empty page fails the
 * positive tests but counts as ended and as restricted. classifyConfirmation turns the reply to a
 * confirmation into one of the BidTexts results.
 */
#include "BidPageTests.h"

#include "auction/BidTexts.h"

#include <QStringList>

namespace velmoro::BidPageTests {

bool isLoggedInItemPage(const QString& page, const QString& loginId)
{
    // The ID before " さん" is matched in any letter case, as isHighestBidder also does.
    return !page.isEmpty() && !page.contains(QStringLiteral("正しくありません"))
        && page.contains(QStringLiteral("こんにちは、"))
        && page.contains(loginId + QStringLiteral(" さん"), Qt::CaseInsensitive);
}

bool isHighestBidder(const QString& bidders, const QString& loginId)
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

bool isAuctionEnded(const QString& page)
{
    return page.isEmpty() || page.contains(QStringLiteral("このオークションは既に終了しています。"));
}

bool isBidRestricted(const QString& page)
{
    return page.isEmpty() || page.contains(QStringLiteral("出品者により入札制限"))
        || page.contains(QStringLiteral("入札の権限がありません"));
}

bool isBidAccepted(const QString& page)
{
    return !page.isEmpty() && !page.contains(QStringLiteral("申し訳ありません。"))
        && page.contains(QStringLiteral("入札を受け付けました"));
}

QString classifyConfirmation(const QString& page)
{
    // The order matters: an empty reply stops at the restriction test, so it is reported as
    // restricted rather than ended. A reply that is neither ended nor accepted falls through to
    // NotHighest.
    if (isBidRestricted(page))
        return BidTexts::Restricted;
    if (isAuctionEnded(page))
        return BidTexts::Ended;
    if (isBidAccepted(page))
        return BidTexts::Accepted;
    return BidTexts::NotHighest;
}

} // namespace velmoro::BidPageTests
