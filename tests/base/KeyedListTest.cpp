/*
 * Checks the keyed lists: a string list, a value list, a shared-object list and a two-part-key
 * table, each of which keeps entries in first-insertion order while looking them up by key. Each
 * test fills a list through its push methods and reads it back through iteration, search, shift,
 * pop and delete. Together the tests pin down order, replacement of duplicates, refusal of empty
 * keys and what an empty list returns. The helper keysOf walks any of these lists and collects
 * each entry's key.
 */
#include "base/KeywordValueTable.h"
#include "base/ObjectHashList.h"
#include "base/StringHashList.h"
#include "base/ValueHashList.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Works for any list whose iteration yields entries with a key member, and collects the keys in
// the list's own iteration order.
template <typename List>
QStringList keysOf(const List& list)
{
    QStringList keys;
    for (const auto& e : list)
        keys << e.key;
    return keys;
}

TEST(KeyedLists, PushKeepsFirstOrderAndReplacesInPlace)
{
    StringHashList list;
    list.pushValue(u"A"_qs, u"1"_qs);
    list.pushValue(u"B"_qs, u"2"_qs);
    // Pushing an existing key replaces its payload but keeps the key at its first position, so the
    // order stays A, B and does not become B, A.
    list.pushValue(u"A"_qs, u"3"_qs);
    // An empty key is dropped, so the list still holds only two entries.
    list.pushValue(u""_qs, u"ignored"_qs);
    EXPECT_EQ(keysOf(list), (QStringList{u"A"_qs, u"B"_qs}));
    EXPECT_EQ(list.searchValue(u"A"_qs), u"3"_qs);
    EXPECT_EQ(list.searchValue(u"a"_qs), QString()); // case-sensitive
}

TEST(KeyedLists, ShiftAndPopOnEmptyAndShortLists)
{
    ValueHashList values;
    // Shifting an empty list returns an entry with a null key and an empty payload; it does not
    // fail.
    auto none = values.shiftValue();
    EXPECT_EQ(none.key, QString());
    EXPECT_TRUE(none.payload.isEmpty());
    values.pushValue(u"only"_qs, Value::null());
    auto last = values.popValue();
    EXPECT_EQ(last.key, u"only"_qs);
    // A null payload stays null, which is distinct from the empty payload that an empty list
    // returns.
    EXPECT_TRUE(last.payload.isNull());
    EXPECT_EQ(values.count(), 0);

    values.pushValue(u"a"_qs, Value(1));
    values.pushValue(u"b"_qs, Value(2));
    values.pushValue(u"c"_qs, Value(3));
    EXPECT_EQ(values.popValue().key, u"c"_qs);
    EXPECT_EQ(values.shiftValue().key, u"a"_qs);
    EXPECT_EQ(values.searchValue(u"b"_qs), Value(2));
    EXPECT_TRUE(values.searchValue(u"a"_qs).isEmpty());
}

TEST(KeyedLists, DeleteKeepsOrderOfTheRest)
{
    // Each pass starts from a fresh five-entry list and removes, in turn, the first key, a middle
    // key, the last key and an absent key; the absent key leaves all five entries.
    for (const QString& victim : {u"a"_qs, u"c"_qs, u"e"_qs, u"absent"_qs}) {
        StringHashList list;
        for (const QString& k : {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs})
            list.pushValue(k, k);
        list.deleteValue(victim);
        QStringList expected{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs};
        expected.removeAll(victim);
        EXPECT_EQ(keysOf(list), expected);
        // Lookups still find the right payloads after the reshuffle.
        for (const QString& k : expected)
            EXPECT_EQ(list.searchValue(k), k);
    }
}

TEST(KeyedLists, ObjectsAreSharedNotCopied)
{
    struct Thing : SharedObject
    {
        int n = 0;
    };
    ObjectHashList<Thing> list;
    auto thing = std::make_shared<Thing>();
    list.pushObject(u"x"_qs, thing);
    // searchObject returns the stored pointer itself, so writing through it changes the object the
    // test still holds.
    list.searchObject(u"x"_qs)->n = 42;
    EXPECT_EQ(thing->n, 42);
    EXPECT_EQ(list.searchObject(u"X"_qs), nullptr);
    auto shifted = list.shiftObject();
    EXPECT_EQ(shifted.payload, thing);
    // A second shift on the now empty list yields a null payload.
    EXPECT_EQ(list.shiftObject().payload, nullptr);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(KeyedLists, TwoPartKeys)
{
    KeywordValueTable list;
    list.pushValue(u"K"_qs, u""_qs, Value(1));
    list.pushValue(u"K"_qs, u"X"_qs, Value(2));
    list.pushValue(u"K"_qs, u""_qs, Value(3));
    // An empty first key part is refused even when the second part is not empty, while an empty
    // second part is accepted; hence the count of 2.
    list.pushValue(u""_qs, u"X"_qs, Value(4));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.searchValue(u"K"_qs, u""_qs), Value(3));
    EXPECT_EQ(list.searchValue(u"K"_qs, u"X"_qs), Value(2));
    EXPECT_TRUE(list.searchValue(u""_qs, u"X"_qs).isEmpty());
}

} // namespace
