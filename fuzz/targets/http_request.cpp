// The simulator's HTTP request parser, fed in pieces as a socket delivers them.
#include "fuzz/FuzzInput.h"
#include "tools/sitesim/HttpRequestParser.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    // The piece size is 1 to 64 bytes, so the same request is also fed byte by byte.
    const int piece = 1 + in.takeByte() % 64;
    const QByteArray bytes = in.rest();
    sitesim::HttpRequestParser parser;
    // Feeding stops as soon as the parser leaves Incomplete, so bytes after a decided request are
    // never fed.
    for (qsizetype at = 0; at < bytes.size() && parser.state() == sitesim::HttpRequestParser::State::Incomplete;
         at += piece)
        parser.feed(bytes.mid(at, piece));
    // Only a complete request is checked: its body must stay within MaxBodyBytes however the
    // pieces fall.
    if (parser.state() == sitesim::HttpRequestParser::State::Complete)
        fuzz::check(parser.request().body.size() <= sitesim::HttpRequestParser::MaxBodyBytes, "bounded body");
    return 0;
}
