// The bid request text passed to the bid queue; what reads writes back the same.
#include "engine/queues/BidRequest.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto request = BidRequest::fromText(fuzz::FuzzInput(data, size).restText());
    if (request) {
        const auto again = BidRequest::fromText(request->toText());
        fuzz::check(again.has_value() && again->toText() == request->toText(), "a request text round-trips");
    }
    return 0;
}
