#pragma once

#include <QString>

namespace velmoro::BidPageTests {

// The item page shows the user as signed in: a greeting and "<ID> さん" (exact).
bool isLoggedInItemPage(const QString& page, const QString& loginId);
// One of the ","-separated bidders is exactly the login ID (blanks around pieces ignored).
bool isHighestBidder(const QString& bidders, const QString& loginId);
// An empty page counts as ended.
bool isAuctionEnded(const QString& page);
// An empty page counts as restricted.
bool isBidRestricted(const QString& page);
bool isBidAccepted(const QString& page);

// The final text for the reply to the confirmation form: restriction first, then end, then acceptance.
QString classifyConfirmation(const QString& page);

} // namespace velmoro::BidPageTests
