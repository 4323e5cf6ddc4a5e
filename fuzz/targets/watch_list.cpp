// The watch-list page reader: the page count and the auction IDs of one page.
#include "auction/WatchListPage.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = fuzz::FuzzInput(data, size).restText();
    if (const auto count = WatchListPage::pageCount(page))
        fuzz::check(*count >= 1 && *count <= 32767, "page counts stay in range");
    for (const QString& id : WatchListPage::auctionIds(page))
        fuzz::check(!id.isEmpty(), "no empty auction ID");
    return 0;
}
