#include "engine/BidRequest.h"
#include "engine/RecXMLDomWrap.h"
#include "engine/RowFilter.h"
#include "engine/TextEncription.h"
#include "framework/DataBag.h"
#include "support/RandomText.h"
#include "updater/UpdateInfo.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Texts from files, other software and the network: every reader ends, never crashes and leaves its
// object usable.
TEST(HostileInput, ListsBagsFiltersAndUpdateInfo)
{
    test::RandomText random(4711);
    const QStringList fragments{u"<xml>"_qs,
                                u"</xml>"_qs,
                                u"<rs:data>"_qs,
                                u"<z:row "_qs,
                                u"a='1'"_qs,
                                u"/>"_qs,
                                u"<s:AttributeType name='x' rs:number='"_qs,
                                u"300"_qs,
                                u"-1"_qs,
                                u"'>"_qs,
                                u"<databag version=\"1.0\">"_qs,
                                u"<areakeyword id=\"Main\" decisionid=\"\">"_qs,
                                u"<keyword id=\"K\" type=\"int\" indexkey=\"\">"_qs,
                                u"not("_qs,
                                u"@"_qs,
                                u"="_qs,
                                u"'"_qs,
                                u")"_qs,
                                u" and "_qs,
                                u"1.0>"_qs,
                                u"1.1,http://u/f"_qs,
                                u",sha256="_qs,
                                u"\r\n"_qs,
                                u"*"_qs,
                                u"**"_qs};
    for (int round = 0; round < 300; ++round) {
        const QString junk = random.text(fragments, 1 + static_cast<int>(random.next() % 60));

        RecXMLDomWrap list;
        RecXMLDomWrap::setMessageBoxHandler([](const QString&) {});
        list.setValueXML(junk);
        if (!list.ErrorFlag()) {
            list.AddItem(Value(u"x"_qs));
            for (int row = 0; row < list.ListCount(); ++row)
                list.List(Value(0), row);
            list.setSort(junk.left(20));
            list.GetResultValueXML();
        }
        RecXMLDomWrap::setMessageBoxHandler(nullptr);

        QString why;
        RowFilter::parse(junk, &why);

        DataBag bag;
        bag.ImportDecidedXML(u""_qs, junk, u"Main"_qs);
        bag.setDataBagXML(QByteArray(reinterpret_cast<const char*>(junk.utf16()), junk.size() * 2));
        bag.setValue(u""_qs, u"Main"_qs, u"K"_qs, u""_qs, Value(1));
        EXPECT_EQ(bag.value(u""_qs, u"Main"_qs, u"K"_qs, u""_qs), Value(1));

        const UpdateInfo info = UpdateInfo::Parse(junk);
        EXPECT_TRUE(info.Newest().isEmpty() || !info.Newest().contains(u'\n'));

        TextEncription::DecodePassword(junk);
        BidRequest::FromText(junk);
    }
}

} // namespace
