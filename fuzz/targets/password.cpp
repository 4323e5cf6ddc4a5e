// The stored password form read from the settings; what decodes encodes back to the same text.
#include "common/TextEncryption.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString stored = fuzz::FuzzInput(data, size).restText();
    if (const auto clear = TextEncryption::DecodePassword(stored))
        fuzz::check(TextEncryption::DecodePassword(TextEncryption::EncodePassword(*clear)) == clear,
                    "a decoded password survives encoding");
    return 0;
}
