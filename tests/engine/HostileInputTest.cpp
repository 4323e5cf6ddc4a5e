/*
 * Feeds 300 random texts built from fixed fragments to the password decoder and the bid-request
 * parser, so every reader meets hostile input. A password that decodes to printable ASCII must
 * also survive an encode-then-decode round trip.
 */
#include "common/TextEncryption.h"
#include "engine/queues/BidRequest.h"
#include "support/RandomText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmoro;

namespace {

// Texts from files, other software and the network: every reader ends, never crashes and leaves its
// object usable.
TEST(HostileInput, StoredPasswordsAndBidRequests)
{
    // The fixed seed makes every run produce the same texts, so a failure reproduces.
    test::RandomText random(4711);
    const QStringList fragments{u"\r\n"_qs, u"*"_qs, u"**"_qs, u"1000"_qs, u"-"_qs, u"一発"_qs, u"じわじわ"_qs};
    for (int round = 0; round < 300; ++round) {
        // Each text is 1 to 60 fragments long.
        const QString junk = random.text(fragments, 1 + static_cast<int>(random.next() % 60));
        const auto password = TextEncryption::decodePassword(junk);
        const bool printable = password && std::all_of(password->begin(), password->end(), [](QChar c) {
                                   return c.unicode() >= 0x20 && c.unicode() < 0x7F;
                               });
        if (printable)
            EXPECT_EQ(TextEncryption::decodePassword(TextEncryption::encodePassword(*password)), password);
        // The parsed result is discarded. The call passes as long as it returns.
        BidRequest::fromText(junk);
    }
}

} // namespace
