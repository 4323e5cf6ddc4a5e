#include "BidDecision.h"

#include "auction/BidPageTests.h"
#include "auction/BidTexts.h"
#include "keywords/MainKeywords.h"

namespace velmoro {

namespace {

BidDecision finish(const QString& text, Currency price)
{
    return {false, Currency(), price, text};
}

BidDecision bidWith(Currency amount)
{
    return {true, amount, amount, QString()};
}

} // namespace

BidDecision BidDecision::decide(const QString& method,
                                Currency limit,
                                Currency current,
                                Currency bidUnit,
                                const QString& highestBidders,
                                const QString& loginId)
{
    if (method != BidMethods::Stepwise) {
        if (limit < current)
            return finish(BidTexts::OneShotPriceOver, current);
        return bidWith(limit);
    }
    // A step from a price or unit the page did not give (-1) would bid a made-up amount.
    if (current < Currency() || bidUnit < Currency())
        return finish(BidTexts::StepPriceUnreadable, current);
    if (!highestBidders.isEmpty()) {
        if (BidPageTests::isHighestBidder(highestBidders, loginId))
            return finish(BidTexts::StepAlreadyHighest, limit);
        // A sum beyond the 64-bit range exceeds every limit; it must never wrap into a small bid.
        const std::optional<Currency> next = current.checkedAdd(bidUnit);
        if (!next)
            return finish(BidTexts::StepNextOver, current);
        if (limit < *next)
            return finish(BidTexts::StepNextOver, *next);
        return bidWith(*next);
    }
    if (limit < current)
        return finish(BidTexts::StepPriceOver, current);
    return bidWith(current);
}

Currency BidDecision::leastBid(Currency price, Currency bidUnit, const QString& highestBidders)
{
    return highestBidders.trimmed().isEmpty() ? price : price + bidUnit;
}

} // namespace velmoro
