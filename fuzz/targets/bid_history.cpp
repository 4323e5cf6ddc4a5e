// The bid-history page, read for the highest bidders of auctions of more than three items.
#include "auction/BidPageParser.h"
#include "auction/ItemPageParser.h"
#include "auction/SiteHosts.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString domain = SiteHosts::defaults().domain;
    static const ItemPageParser itemParser(domain);
    static const BidPageParser bidParser(domain);
    const QString page = fuzz::FuzzInput(data, size).restText();
    itemParser.biddersFromHistory(page);
    bidParser.biddersFromHistory(page);
    return 0;
}
