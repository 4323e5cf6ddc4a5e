// The item page reader: every field of an auction's item page and its remaining-time page.
#include "auction/ItemPageParser.h"
#include "auction/PageText.h"
#include "auction/SiteHosts.h"
#include "fuzz/FuzzInput.h"
#include "rules/AuctionRules.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ItemPageParser parser(SiteHosts::defaults().domain);
    fuzz::FuzzInput in(data, size);
    const QString remain = QString::fromUtf8(in.takeField());
    const PageText page(in.restText());
    ItemInfo info = parser.parse(u"x123"_qs, page, remain);
    info.pageStatus = 200;
    info.highestBidders = ItemPageParser::needsBidHistory(info) ? parser.biddersFromHistory(page.text())
                                                                : parser.biddersFromItemPage(page);
    ItemPageParser::getItemTitle(page);
    // Whatever the page's texts hold, the fetch result keeps one line per field.
    const QString text = AuctionRules::latestInfoText(info);
    fuzz::check(text.split(u"\r\n"_qs).size() == 18, "a fetch result has eighteen lines");
    const AuctionRules::LatestInfo back = AuctionRules::readLatestInfo(text);
    fuzz::check(back.auctionId == info.auctionId && back.remainingSeconds == info.remainingSeconds
                    && back.price == info.price && back.missingFields == info.missingFields(),
                "the fields after the title read back as written");
    return 0;
}
