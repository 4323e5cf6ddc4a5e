// The stored password form read from the settings; what decodes encodes back to the same text, and
// any text encodes to a stored form that decodes to it exactly.
#include "common/TextEncryption.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::FuzzInput(data, size).restText();
    if (const auto clear = TextEncryption::decodePassword(text))
        fuzz::check(TextEncryption::decodePassword(TextEncryption::encodePassword(*clear)) == clear,
                    "a decoded password survives encoding");
    fuzz::check(TextEncryption::decodePassword(TextEncryption::encodePassword(text)) == text,
                "any password round-trips");
    return 0;
}
