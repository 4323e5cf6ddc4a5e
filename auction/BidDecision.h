#pragma once

#include "base/Currency.h"

#include <QString>

namespace velmoro {

// What to bid, from the user's method and limit and what the item page shows.
struct BidDecision
{
    bool bid = false; // true: send amount; false: finish with finalText
    Currency amount; // the amount to bid
    Currency price; // the price to report with the result
    QString finalText; // the result text when no bid is sent

    // method "じわじわ" bids step by step; any other method bids the limit at once.
    static BidDecision decide(const QString& method,
                              Currency limit,
                              Currency current,
                              Currency bidUnit,
                              const QString& highestBidders,
                              const QString& loginId);
    // The least amount the site takes: the price while nobody has bid, a unit more once someone has.
    static Currency leastBid(Currency price, Currency bidUnit, const QString& highestBidders);
};

} // namespace velmoro
