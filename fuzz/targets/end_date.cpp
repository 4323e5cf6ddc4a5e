// The end date as item pages show it, and the server-list file.
#include "auction/YAuctionModule.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const QString endDate = QString::fromUtf8(in.takeField());
    YAuctionModule::ParseEndDateText(endDate);
    YAuctionModule module;
    module.SetServerList(in.restText());
    module.GetItemPageURL(endDate);
    return 0;
}
