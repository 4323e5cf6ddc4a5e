/*
 * These tests check the keyed list containers. The lists keep first-insertion order and replace a
 * payload in place. They ignore empty keys and look keys up case-sensitively. Entries can be taken
 * off either end, and deleting an entry keeps the rest in order. Object lists share their objects
 * rather than copying them, and one table uses two-part keys.
 */
#include "framework/KeywordValueTable.h"
#include "framework/ObjectHashList.h"
#include "framework/StringHashList.h"
#include "framework/ValueHashList.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Collects the keys in iteration order, so comparing the result checks order as well as
// membership.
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
    list.PushValue(u"A"_qs, u"1"_qs);
    list.PushValue(u"B"_qs, u"2"_qs);
    // Pushing A again swaps in the payload "3" but leaves A at the front.
    list.PushValue(u"A"_qs, u"3"_qs);
    // An entry with an empty key is dropped entirely.
    list.PushValue(u""_qs, u"ignored"_qs);
    EXPECT_EQ(keysOf(list), (QStringList{u"A"_qs, u"B"_qs}));
    EXPECT_EQ(list.SearchValue(u"A"_qs), u"3"_qs);
    EXPECT_EQ(list.SearchValue(u"a"_qs), QString()); // case-sensitive
}

TEST(KeyedLists, ShiftAndPopOnEmptyAndShortLists)
{
    ValueHashList values;
    // Shifting an empty list returns an entry with a null key and an empty payload instead of
    // failing.
    auto none = values.ShiftValue();
    EXPECT_EQ(none.key, QString());
    EXPECT_TRUE(none.payload.isEmpty());
    values.PushValue(u"only"_qs, Value::null());
    auto last = values.PopValue();
    EXPECT_EQ(last.key, u"only"_qs);
    // A pushed null comes back as null, not merely empty: the two states stay distinct.
    EXPECT_TRUE(last.payload.isNull());
    EXPECT_EQ(values.Count(), 0);

    values.PushValue(u"a"_qs, Value(1));
    values.PushValue(u"b"_qs, Value(2));
    values.PushValue(u"c"_qs, Value(3));
    EXPECT_EQ(values.PopValue().key, u"c"_qs);
    EXPECT_EQ(values.ShiftValue().key, u"a"_qs);
    EXPECT_EQ(values.SearchValue(u"b"_qs), Value(2));
    // A has already been shifted off, so the lookup yields the empty value.
    EXPECT_TRUE(values.SearchValue(u"a"_qs).isEmpty());
}

TEST(KeyedLists, DeleteKeepsOrderOfTheRest)
{
    // The victims cover the first, a middle, the last and an absent key.
    for (const QString& victim : {u"a"_qs, u"c"_qs, u"e"_qs, u"absent"_qs}) {
        StringHashList list;
        for (const QString& k : {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs})
            list.PushValue(k, k);
        list.DeleteValue(victim);
        QStringList expected{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs};
        expected.removeAll(victim);
        EXPECT_EQ(keysOf(list), expected);
        // Lookups still find the right payloads after the reshuffle.
        for (const QString& k : expected)
            EXPECT_EQ(list.SearchValue(k), k);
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
    // The list keeps the shared_ptr, so a write made through the lookup shows up in the caller's
    // object.
    list.PushObject(u"x"_qs, thing);
    list.SearchObject(u"x"_qs)->n = 42;
    EXPECT_EQ(thing->n, 42);
    EXPECT_EQ(list.SearchObject(u"X"_qs), nullptr);
    auto shifted = list.ShiftObject();
    EXPECT_EQ(shifted.payload, thing);
    // Once the only entry is gone, shifting again yields a null payload.
    EXPECT_EQ(list.ShiftObject().payload, nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(KeyedLists, TwoPartKeys)
{
    KeywordValueTable list;
    list.PushValue(u"K"_qs, u""_qs, Value(1));
    list.PushValue(u"K"_qs, u"X"_qs, Value(2));
    // The pair (K, "") replaces the first entry's payload, and an empty first part is ignored, so
    // the count stays 2.
    list.PushValue(u"K"_qs, u""_qs, Value(3));
    list.PushValue(u""_qs, u"X"_qs, Value(4));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.SearchValue(u"K"_qs, u""_qs), Value(3));
    EXPECT_EQ(list.SearchValue(u"K"_qs, u"X"_qs), Value(2));
    EXPECT_TRUE(list.SearchValue(u""_qs, u"X"_qs).isEmpty());
}

} // namespace
