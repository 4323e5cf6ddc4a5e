// The bid page reader and the decision it feeds: whatever the page says, a step bid never goes
// below the current price or above the limit.
#include "auction/BidDecision.h"
#include "auction/BidPageParser.h"
#include "auction/PageText.h"
#include "auction/SiteHosts.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const BidPageParser parser(SiteHosts::defaults().domain);
    fuzz::FuzzInput in(data, size);
    const bool step = in.takeByte() & 1;
    const auto limit = Currency::parse(QString::fromUtf8(in.takeField()));
    const PageText page(in.restText());
    const BidPageInfo info = parser.parse(page);
    const QString bidders
        = BidPageParser::needsBidHistory(info) ? parser.biddersFromHistory(page.text()) : info.highestBidders;
    if (!limit)
        return 0;
    const QString method = step ? u"じわじわ"_qs : u"一発"_qs;
    const BidDecision d = BidDecision::decide(method, *limit, info.price, info.bidUnit, bidders, u"me"_qs);
    if (d.bid) {
        fuzz::check(d.amount <= *limit, "a bid never exceeds the limit");
        if (step)
            fuzz::check(d.amount >= info.price, "a step bid never goes below the current price");
    }
    return 0;
}
