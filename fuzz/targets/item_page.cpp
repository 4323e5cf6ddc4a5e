// The item page reader: every field of an auction's item page and its remaining-time page.
#include "auction/ItemPageParser.h"
#include "auction/PageText.h"
#include "auction/SiteHosts.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ItemPageParser parser(SiteHosts::defaults().domain);
    fuzz::FuzzInput in(data, size);
    const QString remain = QString::fromUtf8(in.takeField());
    const PageText page(in.restText());
    const ItemInfo info = parser.parse(u"x123"_qs, page, remain);
    if (ItemPageParser::needsBidHistory(info))
        parser.biddersFromHistory(page.text());
    else
        parser.biddersFromItemPage(page);
    ItemPageParser::getItemTitle(page);
    return 0;
}
