#include "support/RandomText.h"
#include "updater/UpdateInfo.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Texts from files, other software and the network: every reader ends, never crashes and leaves its
// object usable.
TEST(HostileInput, UpdateInfo)
{
    test::RandomText random(4711);
    const QStringList fragments{
        u"1.0>"_qs, u"1.1,http://u/f"_qs, u",sha256="_qs, u"\r\n"_qs, u"*"_qs, u"**"_qs, u","_qs};
    for (int round = 0; round < 300; ++round) {
        const QString junk = random.text(fragments, 1 + static_cast<int>(random.next() % 60));
        const UpdateInfo info = UpdateInfo::parse(junk);
        EXPECT_TRUE(info.newest().isEmpty() || !info.newest().contains(u'\n'));
    }
}

} // namespace
