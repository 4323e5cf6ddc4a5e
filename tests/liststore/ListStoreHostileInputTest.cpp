/*
 * Each of 300 rounds splices random rowset and filter fragments into junk text. The junk goes both
 * into a RowsetDocument and into RowFilter::parse. A document that loads without error must then
 * survive adding, reading, sorting and building a result, and a parse must either yield a filter
 * or explain its refusal.
 */
#include "liststore/RowFilter.h"
#include "liststore/RowsetDocument.h"
#include "support/RandomText.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Texts from files, other software and the network: every reader ends, never crashes and leaves its
// object usable.
TEST(HostileInput, ListsAndFilters)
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
                                u"not("_qs,
                                u"@"_qs,
                                u"="_qs,
                                u"'"_qs,
                                u")"_qs,
                                u" and "_qs,
                                u"\r\n"_qs};
    // An unparsable text otherwise raises a message box, so the handler is silenced here and reset
    // to nullptr at the end for later tests.
    RowsetDocument::setMessageBoxHandler([](const QString&) {});
    for (int round = 0; round < 300; ++round) {
        const QString junk = random.text(fragments, 1 + static_cast<int>(random.next() % 60));
        RowsetDocument list;
        list.setValueXML(junk);
        // A store that failed to load is inert, so only the loaded ones are exercised further.
        if (!list.errorFlag()) {
            list.addItem(Value(u"x"_qs));
            for (int row = 0; row < list.listCount(); ++row)
                list.list(Value(0), row);
            // The first 20 characters of the junk serve as an arbitrary sort specification.
            list.setSort(junk.left(20));
            list.getResultValueXML();
        }
        QString why;
        const auto filter = RowFilter::parse(junk, &why);
        EXPECT_TRUE(filter || !why.isEmpty()) << "a refused filter says why";
    }
    RowsetDocument::setMessageBoxHandler(nullptr);
}

} // namespace
