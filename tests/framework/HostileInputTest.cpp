/*
 * Each of 300 rounds splices 1 to 60 databag-like fragments into junk text and feeds it to a fresh
 * DataBag through both importers. It then checks that a plain set and get on area Main still
 * round-trips. The fixed seed makes every run repeat the same rounds.
 */
#include "framework/DataBag.h"
#include "support/RandomText.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Texts from files, other software and the network: every reader ends, never crashes and leaves its
// object usable.
TEST(HostileInput, DataBagImports)
{
    test::RandomText random(4711);
    const QStringList fragments{u"<databag version=\"1.0\">"_qs,
                                u"<areakeyword id=\"Main\" decisionid=\"\">"_qs,
                                u"<keyword id=\"K\" type=\"int\" indexkey=\"\">"_qs,
                                u"</keyword>"_qs,
                                u"</areakeyword>"_qs,
                                u"</databag>"_qs,
                                u"\""_qs,
                                u"<"_qs,
                                u"&amp;"_qs};
    for (int round = 0; round < 300; ++round) {
        const QString junk = random.text(fragments, 1 + static_cast<int>(random.next() % 60));
        DataBag bag;
        bag.importDecidedXML(u""_qs, junk, u"Main"_qs);
        // Hands over the raw UTF-16 code units as bytes, two per character, rather than an encoded
        // text, so the byte reader also meets input it cannot decode.
        bag.setDataBagXML(QByteArray(reinterpret_cast<const char*>(junk.utf16()), junk.size() * 2));
        bag.setValue(u""_qs, u"Main"_qs, u"K"_qs, u""_qs, Value(1));
        // This passes only if neither import left the bag unable to store and return a value.
        EXPECT_EQ(bag.value(u""_qs, u"Main"_qs, u"K"_qs, u""_qs), Value(1));
    }
}

} // namespace
