// The end date as item pages show it, and the server-list file.
#include "auction/SiteAddresses.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const QString endDate = QString::fromUtf8(in.takeField());
    SiteAddresses::parseEndDateText(endDate);
    SiteAddresses module;
    module.setServerList(in.restText());
    module.getItemPageURL(endDate);
    return 0;
}
