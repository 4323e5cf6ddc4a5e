/*
 * These tests cover RowsetDocument, which holds a list as rowset XML text. addField builds the
 * schema, rows are z:row elements with one attribute per field, and cells are read and written
 * through their declared types. Sort and filter only shape getResultValueXML, and any error leaves
 * the store inert. auctionList builds a five-field schema, and addRow fills every field but the
 * count. idsOf reloads a result into a fresh document and reads field 0, the ID.
 */
#include "liststore/RowsetDocument.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// The field names are non-ASCII, so they must pass unchanged through both the attributes and the
// schema.
const QString Id = u"オークションID"_qs;
const QString Group = u"グループ"_qs;
const QString End = u"終了時間"_qs;
const QString Price = u"設定価格"_qs;
const QString Count = u"設定個数"_qs;

// An auction-like list: ID (text), group (text), end time (text), price (currency), count (i2).
std::unique_ptr<RowsetDocument> auctionList()
{
    auto list = std::make_unique<RowsetDocument>();
    list->addField(Id, RowsetDocument::String, 50);
    list->addField(Group, RowsetDocument::String, 2);
    list->addField(End, RowsetDocument::String, 19);
    list->addField(Price, RowsetDocument::CurrencyField);
    list->addField(Count, RowsetDocument::I2);
    return list;
}

void addRow(RowsetDocument& list, const QString& id, const QString& group, const QString& end, int price = 100)
{
    list.addItem(Value(id));
    // addItem appends a row and writes the given value into the first field, so the new row is at
    // listCount() - 1.
    const int row = list.listCount() - 1;
    list.setList(Value(Group), row, Value(group));
    list.setList(Value(End), row, Value(end));
    // The count field stays unset, so that attribute is absent from the row.
    list.setList(Value(Price), row, Value(Currency::fromYen(price)));
}

QStringList idsOf(const QString& xml)
{
    RowsetDocument copy;
    copy.setValueXML(xml);
    QStringList ids;
    for (int i = 0; i < copy.listCount(); ++i)
        ids << copy.list(Value(0), i).toString();
    return ids;
}

TEST(RowsetDocument, NewStoreIsTheEmptyDocument)
{
    RowsetDocument list;
    EXPECT_EQ(list.valueXML(), RowsetDocument::emptyDocumentText());
    EXPECT_EQ(list.listCount(), 0);
    EXPECT_EQ(list.fieldCount(), 0);
    list.addItem(Value(u"x"_qs));
    // Without fields there is nowhere to put the item value, so no row is added.
    EXPECT_EQ(list.listCount(), 0); // no fields, no rows
}

TEST(RowsetDocument, FieldsRowsAndSearch)
{
    RowsetDocument list;
    list.addField(Id, RowsetDocument::String, 50);
    list.addItem(Value(u"b123"_qs));
    const QString xml = list.valueXML();
    // Fields are numbered from 1 in the schema and written with single quotes and the nullable and
    // write flags.
    EXPECT_TRUE(xml.contains(u"<s:AttributeType name='オークションID' rs:number='1' rs:nullable='true' rs:write='true'>"
                             "<s:datatype dt:type='string' dt:maxLength='50'/></s:AttributeType>"_qs))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<z:row オークションID='b123'/>"_qs));
    EXPECT_EQ(list.searchIndex(Value(Id), Value(u"b123"_qs)), 0);
    // A field can be given by name or by its 0-based position.
    EXPECT_EQ(list.searchIndex(Value(0), Value(u"b123"_qs)), 0);
    EXPECT_EQ(list.searchIndex(Value(1), Value(u"b123"_qs)), -1); // only one field
    // The search is case-sensitive: B123 does not match b123.
    EXPECT_EQ(list.searchIndex(Value(Id), Value(u"B123"_qs)), -1);
    EXPECT_EQ(list.getFieldName(0), Id);
    EXPECT_EQ(list.getFieldName(1), QString());
}

TEST(RowsetDocument, CellWritesAndReadsByType)
{
    auto list = auctionList();
    list->addItem(Value(u"a1"_qs));
    struct
    {
        QString field;
        Value written;
        Value readBack;
    } const cases[] = {
        {Count, Value(u"abc"_qs), Value()}, // not numeric: attribute removed
        {Count, Value(0), Value(0)}, // 0 stays "0"
        {Count, Value(u"3"_qs), Value(3)},
        {Count, Value(u""_qs), Value()}, // empty string is not numeric
        {Price, Value(u"1500"_qs), Value(Currency::fromYen(1500))},
        {Price, Value(Currency::fromYen(99999999)), Value(Currency::fromYen(99999999))},
        {Group, Value(u""_qs), Value(u""_qs)}, // present and empty
        {Group, Value::null(), Value(u""_qs)},
        {Group, Value(), Value()}, // the empty value removes
        {End, Value(u"line1\nline2"_qs), Value(u"line1\r\nline2"_qs)},
    };
    // Each case is written to row 0 and read back under the declared type. The i2 field drops
    // non-numeric text, and the currency field parses "1500" into a currency value. A null writes
    // an empty attribute, while the empty Value removes it. A lone "\n" comes back as "\r\n".
    for (const auto& c : cases) {
        list->setList(Value(c.field), 0, c.written);
        EXPECT_EQ(list->list(Value(c.field), 0), c.readBack)
            << c.field.toStdString() << " <- " << c.written.toString().toStdString();
    }
    list->setList(Value(Group), 0, Value(u""_qs));
    // An attribute that is present but empty is found when searching for "".
    EXPECT_EQ(list->searchIndex(Value(Group), Value(u""_qs)), 0);
    // Out of range: reads empty, writes nothing.
    EXPECT_TRUE(list->list(Value(Id), 1).isEmpty());
    EXPECT_TRUE(list->list(Value(9), 0).isEmpty());
    // Row 5 does not exist and field -1 is invalid, so neither write changes anything.
    list->setList(Value(Id), 5, Value(u"x"_qs));
    list->setList(Value(-1), 0, Value(u"x"_qs));
    EXPECT_EQ(list->list(Value(Id), 0), Value(u"a1"_qs));
    // An undeclared name is written but has no type to read back with.
    list->setList(Value(u"extra"_qs), 0, Value(u"v"_qs));
    // The attribute appears in the text, but reading it back gives an empty value.
    EXPECT_TRUE(list->valueXML().contains(u"extra='v'"_qs));
    EXPECT_TRUE(list->list(Value(u"extra"_qs), 0).isEmpty());
}

TEST(RowsetDocument, DeleteClearAndReload)
{
    auto list = auctionList();
    for (const QString& id : {u"a"_qs, u"b"_qs, u"c"_qs})
        addRow(*list, id, u""_qs, u""_qs);
    // Row 1 ("b") goes, and the out-of-range 7 is ignored, leaving a and c.
    list->deleteItem(1);
    list->deleteItem(7);
    EXPECT_EQ(list->listCount(), 2);
    EXPECT_EQ(list->list(Value(Id), 1), Value(u"c"_qs));
    EXPECT_FALSE(list->valueXML().contains(u"\r\n\r\n"_qs)); // no blank lines left behind

    RowsetDocument copy;
    // A round-trip through the text keeps the schema, the rows and the typed price.
    copy.setValueXML(list->valueXML());
    EXPECT_EQ(copy.fieldCount(), 5);
    EXPECT_EQ(copy.listCount(), 2);
    EXPECT_EQ(copy.list(Value(Price), 1), Value(Currency::fromYen(100)));

    // clear() drops the rows but keeps all five fields.
    list->clear();
    EXPECT_EQ(list->listCount(), 0);
    EXPECT_EQ(list->fieldCount(), 5);
    addRow(*list, u"d"_qs, u""_qs, u""_qs);
    EXPECT_EQ(list->list(Value(Id), 0), Value(u"d"_qs));

    // Loading empty text resets the store to the empty document with no fields.
    list->setValueXML(u""_qs);
    EXPECT_EQ(list->fieldCount(), 0);
    EXPECT_EQ(list->valueXML(), RowsetDocument::emptyDocumentText());
}

TEST(RowsetDocument, SortByGroupThenEndTime)
{
    auto list = auctionList();
    addRow(*list, u"r1"_qs, u"B"_qs, u"2026/12/14 10:00:00"_qs);
    addRow(*list, u"r2"_qs, u"A"_qs, u"2026/12/14 12:00:00"_qs);
    addRow(*list, u"r3"_qs, u""_qs, u"2026/12/14 09:00:00"_qs);
    addRow(*list, u"r4"_qs, u"A"_qs, u"2026/12/13 23:00:00"_qs);
    addRow(*list, u"r5"_qs, u"A"_qs, u"2026/12/13 23:00:00"_qs); // ties with r4: keeps its place after r4
    list->addItem(Value(u"r6"_qs)); // no group attribute at all: sorts as ""
    const QString before = list->valueXML();
    // The sort specification is a comma-separated list of field names, each followed by ASC or
    // DESC.
    list->setSort(u"グループ ASC, 終了時間 ASC"_qs);
    // An empty group sorts first: r6, which has no end time, comes before r3. The A rows follow by
    // end time, r4 then r5 in insertion order for the tie, then r2, and finally B with r1.
    EXPECT_EQ(idsOf(list->getResultValueXML()),
              (QStringList{u"r6"_qs, u"r3"_qs, u"r4"_qs, u"r5"_qs, u"r2"_qs, u"r1"_qs}));
    // Sorting only shapes the result; valueXML keeps the insertion order.
    EXPECT_EQ(list->valueXML(), before); // the store itself is untouched

    list->setSort(u"設定価格 DESC"_qs);
    list->setList(Value(Price), 0, Value(u"900"_qs));
    list->setList(Value(Price), 1, Value(u"1000"_qs)); // numeric, so 1000 > 900 although "1000" < "900"
    // Row 0 (r1) holds 900 and row 1 (r2) holds 1000, the others 100. DESC therefore puts r2
    // first, then r1.
    EXPECT_EQ(idsOf(list->getResultValueXML()).mid(0, 2), (QStringList{u"r2"_qs, u"r1"_qs}));
}

TEST(RowsetDocument, FilterDropsRowsWithAnEmptyGroup)
{
    auto list = auctionList();
    addRow(*list, u"g"_qs, u"A"_qs, u""_qs);
    addRow(*list, u"e"_qs, u""_qs, u""_qs);
    list->addItem(Value(u"missing"_qs)); // lacks the attribute: the equality is false, so it stays
    list->setFilter(u"not(@グループ = '')"_qs);
    // On "missing" the comparison is false, so not() makes it true and the row stays.
    EXPECT_EQ(idsOf(list->getResultValueXML()), (QStringList{u"g"_qs, u"missing"_qs}));
    list->setFilter(u"@グループ = \"A\" or @オークションID='e'"_qs);
    // Double quotes are accepted like single quotes, and "or" joins the two conditions.
    EXPECT_EQ(idsOf(list->getResultValueXML()), (QStringList{u"g"_qs, u"e"_qs}));
    EXPECT_FALSE(list->errorFlag());

    // Anything else is refused, never evaluated as a query.
    list->setFilter(u"@グループ = '' ] | //*"_qs);
    // A refused filter yields an empty result and sets the error. As the next checks show, it also
    // leaves the store inert for searches and reads.
    EXPECT_EQ(list->getResultValueXML(), QString());
    EXPECT_TRUE(list->errorFlag());
    EXPECT_TRUE(list->errorDescription().startsWith(u"Filter: "_qs));
    EXPECT_EQ(list->searchIndex(Value(Id), Value(u"g"_qs)), -1);
    EXPECT_TRUE(list->list(Value(Id), 0).isEmpty());
}

TEST(RowsetDocument, FilterNestingIsBoundedAndLongChainsStayFlat)
{
    // This comparison matches only row g.
    const QString leaf = u"@グループ = 'A'"_qs;
    struct
    {
        const char* name;
        QString filter;
        bool accepted;
    } const cases[] = {
        // Each "(" used to cost a stack frame: a few thousand overflowed the stack.
        {"deep parentheses", QString(5000, u'(') + leaf + QString(5000, u')'), false},
        {"deep not(", u"not("_qs.repeated(5000) + leaf + QString(5000, u')'), false},
        {"unclosed deep parentheses", QString(100000, u'('), false},
        {"moderate nesting", QString(30, u'(') + leaf + QString(30, u')'), true},
        {"long and chain", QString(leaf + u" and "_qs).repeated(20000) + leaf, true},
        {"long or chain", QString(leaf + u" or "_qs).repeated(20000) + leaf, true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh list, because a refused filter leaves its store inert.
        auto list = auctionList();
        addRow(*list, u"g"_qs, u"A"_qs, u""_qs);
        addRow(*list, u"e"_qs, u""_qs, u""_qs);
        list->setFilter(c.filter);
        const QString result = list->getResultValueXML();
        EXPECT_EQ(list->errorFlag(), !c.accepted) << c.name;
        if (c.accepted)
            EXPECT_EQ(idsOf(result), QStringList{u"g"_qs}) << c.name;
    }
}

TEST(RowsetDocument, ReadsRowsetsWrittenByOtherSoftware)
{
    // Double quotes, other whitespace, extra attributes, a field without a name, a comment.
    const QString foreign = uR"(<?xml version="1.0"?>
<xml xmlns:s="uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882" xmlns:dt="uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"
     xmlns:rs="urn:schemas-microsoft-com:rowset" xmlns:z="#RowsetSchema">
  <s:Schema id="RowsetSchema">
    <s:ElementType name="row" content="eltOnly" rs:CommandTimeout="30">
      <s:AttributeType name="オークションID" rs:number="1" rs:maybenull="false" rs:basetable="t" rs:basecolumn="id">
        <s:datatype dt:type="string" dt:maxLength="50"/>
      </s:AttributeType>
      <s:AttributeType name="個数" rs:number="4" rs:name="count">
        <s:datatype dt:type="int" dt:maxLength="4" rs:precision="10"/>
      </s:AttributeType>
      <s:AttributeType rs:number="3">
        <s:datatype dt:maxLength="4"/>
      </s:AttributeType>
      <s:extends type="rs:rowbase"/>
    </s:ElementType>
  </s:Schema>
  <!-- exported -->
  <rs:data>
    <z:row オークションID="x1" 個数="5" other="7"/>
    <z:row
        オークションID = 'x2' />
  </rs:data>
</xml>)"_qs;
    RowsetDocument list;
    list.setValueXML(foreign);
    ASSERT_FALSE(list.errorFlag()) << list.errorDescription().toStdString();
    // The numbering reaches 4 with number 2 never declared, so there are four fields; the gap and
    // the nameless field 3 get placeholder names.
    EXPECT_EQ(list.fieldCount(), 4);
    EXPECT_EQ(list.getFieldName(1), u"2Undefine"_qs); // a gap in the numbering
    EXPECT_EQ(list.getFieldName(2), u"3Undefine"_qs); // declared without a name
    EXPECT_EQ(list.listCount(), 2);
    EXPECT_EQ(list.searchIndex(Value(0), Value(u"x2"_qs)), 1);
    // Position 3 is 個数, declared with rs:number 4 and an integer type, so "5" reads back as the
    // number 5.
    EXPECT_EQ(list.list(Value(3), 0), Value(5));
    EXPECT_EQ(list.list(Value(u"個数"_qs), 0), Value(5));
    // The undeclared attribute other is kept in the row but has no field to be read through.
    EXPECT_TRUE(list.list(Value(u"other"_qs), 0).isEmpty());
    list.addItem(Value(u"x3"_qs));
    EXPECT_EQ(list.listCount(), 3);
    EXPECT_EQ(list.list(Value(0), 2), Value(u"x3"_qs));
}

TEST(RowsetDocument, UnparsableTextShowsAMessageAndMakesTheStoreInert)
{
    QStringList shown;
    RowsetDocument::setMessageBoxHandler([&shown](const QString& text) { shown << text; });
    auto list = auctionList();
    addRow(*list, u"a"_qs, u""_qs, u""_qs);
    // The truncated text fails to parse. The message is the prefix, "\r\n" and then the rejected
    // text itself.
    list->setValueXML(u"<xml><rs:data>"_qs);
    RowsetDocument::setMessageBoxHandler(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front(), u"ValueXML: XML解析失敗-> \r\n<xml><rs:data>"_qs);
    EXPECT_TRUE(list->errorFlag());
    EXPECT_EQ(list->errorDescription(), shown.front());
    // After the failure the store is inert: it has no rows, produces no text, and ignores new
    // items.
    EXPECT_EQ(list->listCount(), 0);
    EXPECT_EQ(list->valueXML(), QString());
    list->addItem(Value(u"b"_qs));
    EXPECT_EQ(list->listCount(), 0);
}

TEST(RowsetDocument, FieldLimitAndUnknownTypes)
{
    RowsetDocument list;
    // 255 fields are accepted, and the 256th is refused with an AddField error.
    for (int i = 0; i < 255; ++i)
        list.addField(QStringLiteral("f%1").arg(i), RowsetDocument::Int);
    EXPECT_FALSE(list.errorFlag());
    EXPECT_EQ(list.getFieldName(254), u"f254"_qs);
    list.addField(u"f255"_qs, RowsetDocument::Int);
    EXPECT_TRUE(list.errorFlag());
    EXPECT_TRUE(list.errorDescription().startsWith(u"AddField: "_qs));

    RowsetDocument odd;
    // An unknown type code still counts as a field but gets no schema element. Reads through it
    // come back empty, while searchIndex still matches the raw attribute text.
    odd.addField(u"untyped"_qs, 99);
    EXPECT_EQ(odd.fieldCount(), 1);
    EXPECT_FALSE(odd.valueXML().contains(u"untyped"_qs)); // no schema element for it
    odd.addItem(Value(u"v"_qs));
    EXPECT_TRUE(odd.list(Value(0), 0).isEmpty());
    EXPECT_EQ(odd.searchIndex(Value(0), Value(u"v"_qs)), 0);
}

} // namespace
