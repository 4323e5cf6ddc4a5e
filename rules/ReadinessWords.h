#pragma once

#include "auction/BidPathCheck.h"
#include "base/Currency.h"
#include "rules/AuctionRules.h"

#include <QString>

#include <optional>

namespace velmoro {

// How a bid that would fail is put to the user: the row's "入札確認" text, the reason in plain Japanese and
// what the user can do. And what a fetch's page alone says of a bid.
namespace ReadinessWords {

inline const QString Ready = QStringLiteral("準備OK");
inline const QString NoLimit = QStringLiteral("入札しない（設定価格0）");

struct Words
{
    QString column;
    QString reason; // "" when nothing is wrong
    QString advice;
};

Words of(const BidPathCheck::Outcome& outcome);
// The limit of 0: registered to watch, never bid on.
Words noLimit();
// A failed sign-in with a moment within the hour.
Words signInFailed();
// What the site's change of a page means: "商品ページの「終了日時」が読めません".
QString siteChange(const QString& pageType, const QString& marker);

// What the fetched page says of a bid on the auction, when it says something: no such auction, fields a
// bid needs no longer shown, a limit below what the site takes (a verdict of Ready: nothing of these).
// nullopt when the page did not come or the auction has ended. everRead: an earlier fetch read the
// auction, so a page of nothing is a changed page rather than an unknown auction.
std::optional<BidPathCheck::Outcome>
fromFetch(const AuctionRules::LatestInfo& info, bool everRead, Currency limit, const QString& loginId);

} // namespace ReadinessWords
} // namespace velmoro
