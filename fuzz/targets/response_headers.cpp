// The response header block of every HTTP answer.
#include "fuzz/FuzzInput.h"
#include "web/ResponseHeaders.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Any text is parsed as a header block. Whatever it holds, detectedEncoding must name one of
    // the three encodings, or the input aborts.
    const ResponseHeaders parsed = ResponseHeaders::parse(fuzz::FuzzInput(data, size).restText());
    fuzz::check(parsed.detectedEncoding == u"SJIS" || parsed.detectedEncoding == u"EUC"
                    || parsed.detectedEncoding == u"UTF8",
                "a known encoding");
    return 0;
}
