/*
 * Exercises RowsetDocument, an in-memory list whose declared fields and rows are serialized as
 * rowset XML: a schema of AttributeType elements followed by one z:row element per row. The
 * helpers build a five-field auction-like list, append rows by the first field's value plus typed
 * cell writes, and read the first column back from any XML text by loading it into a separate
 * document. The tests check typed reads and writes and reloading. Sort and filter settings shape
 * only GetResultValueXML and leave ValueXML as it was, while a refused filter or unparsable text
 * sets ErrorFlag.
 */
#include "engine/RowsetDocument.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

const QString Id = u"オークションID"_qs;
const QString Group = u"グループ"_qs;
const QString End = u"終了時間"_qs;
const QString Price = u"設定価格"_qs;
const QString Count = u"設定個数"_qs;

// An auction-like list: ID (text), group (text), end time (text), price (currency), count (i2).
std::unique_ptr<RowsetDocument> auctionList()
{
    // Declaration order fixes the indexes: Id is field 0, which is the field AddItem fills and the
    // column idsOf reads.
    auto list = std::make_unique<RowsetDocument>();
    list->AddField(Id, RowsetDocument::String, 50);
    list->AddField(Group, RowsetDocument::String, 2);
    list->AddField(End, RowsetDocument::String, 19);
    list->AddField(Price, RowsetDocument::CurrencyField);
    list->AddField(Count, RowsetDocument::I2);
    return list;
}

void addRow(RowsetDocument& list, const QString& id, const QString& group, const QString& end, int price = 100)
{
    // AddItem appends a row holding the first field's value, so the new row is always the last
    // index. Count is left unwritten, so its attribute stays absent.
    list.AddItem(Value(id));
    const int row = list.ListCount() - 1;
    list.SetList(Value(Group), row, Value(group));
    list.SetList(Value(End), row, Value(end));
    list.SetList(Value(Price), row, Value(Currency::fromYen(price)));
}

// Parsing into a fresh document lets sorted or filtered output be checked without touching the
// list under test.
QStringList idsOf(const QString& xml)
{
    RowsetDocument copy;
    copy.setValueXML(xml);
    QStringList ids;
    for (int i = 0; i < copy.ListCount(); ++i)
        ids << copy.List(Value(0), i).toString();
    return ids;
}

TEST(RowsetDocument, NewStoreIsTheEmptyDocument)
{
    RowsetDocument list;
    // A fresh store serializes to the same text emptyDocumentText returns, so no test hard-codes
    // that text.
    EXPECT_EQ(list.ValueXML(), RowsetDocument::emptyDocumentText());
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.FieldCount(), 0);
    list.AddItem(Value(u"x"_qs));
    EXPECT_EQ(list.ListCount(), 0); // no fields, no rows
}

TEST(RowsetDocument, FieldsRowsAndSearch)
{
    RowsetDocument list;
    list.AddField(Id, RowsetDocument::String, 50);
    list.AddItem(Value(u"b123"_qs));
    const QString xml = list.ValueXML();
    // rs:number counts from 1 while GetFieldName counts from 0, so this field's number is 1 but
    // its index is 0.
    EXPECT_TRUE(xml.contains(u"<s:AttributeType name='オークションID' rs:number='1' rs:nullable='true' rs:write='true'>"
                             "<s:datatype dt:type='string' dt:maxLength='50'/></s:AttributeType>"_qs))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<z:row オークションID='b123'/>"_qs));
    EXPECT_EQ(list.SearchIndex(Value(Id), Value(u"b123"_qs)), 0);
    // A field can be named either by its text or by its 0-based index. Matching is exact, so
    // "B123" is not found.
    EXPECT_EQ(list.SearchIndex(Value(0), Value(u"b123"_qs)), 0);
    EXPECT_EQ(list.SearchIndex(Value(1), Value(u"b123"_qs)), -1); // only one field
    EXPECT_EQ(list.SearchIndex(Value(Id), Value(u"B123"_qs)), -1);
    EXPECT_EQ(list.GetFieldName(0), Id);
    EXPECT_EQ(list.GetFieldName(1), QString());
}

TEST(RowsetDocument, CellWritesAndReadsByType)
{
    auto list = auctionList();
    list->AddItem(Value(u"a1"_qs));
    // All cases write the same cell in order, each overwriting the last. A non-numeric text
    // written to the I2 field removes the attribute, so it reads back as the empty Value rather
    // than 0.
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
    for (const auto& c : cases) {
        list->SetList(Value(c.field), 0, c.written);
        EXPECT_EQ(list->List(Value(c.field), 0), c.readBack)
            << c.field.toStdString() << " <- " << c.written.toString().toStdString();
    }
    // The cell is set back to present-and-empty, which the search then finds as an ordinary value.
    list->SetList(Value(Group), 0, Value(u""_qs));
    EXPECT_EQ(list->SearchIndex(Value(Group), Value(u""_qs)), 0);
    // Out of range: reads empty, writes nothing.
    EXPECT_TRUE(list->List(Value(Id), 1).isEmpty());
    EXPECT_TRUE(list->List(Value(9), 0).isEmpty());
    list->SetList(Value(Id), 5, Value(u"x"_qs));
    list->SetList(Value(-1), 0, Value(u"x"_qs));
    EXPECT_EQ(list->List(Value(Id), 0), Value(u"a1"_qs));
    // An undeclared name is written but has no type to read back with.
    list->SetList(Value(u"extra"_qs), 0, Value(u"v"_qs));
    EXPECT_TRUE(list->ValueXML().contains(u"extra='v'"_qs));
    EXPECT_TRUE(list->List(Value(u"extra"_qs), 0).isEmpty());
}

TEST(RowsetDocument, DeleteClearAndReload)
{
    auto list = auctionList();
    for (const QString& id : {u"a"_qs, u"b"_qs, u"c"_qs})
        addRow(*list, id, u""_qs, u""_qs);
    // Deleting index 1 removes "b" and moves "c" up to index 1. Index 7 is past the end and
    // changes nothing, leaving two rows.
    list->DeleteItem(1);
    list->DeleteItem(7);
    EXPECT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->List(Value(Id), 1), Value(u"c"_qs));
    EXPECT_FALSE(list->ValueXML().contains(u"\r\n\r\n"_qs)); // no blank lines left behind

    RowsetDocument copy;
    // Reloading the serialized text restores all five declarations, so the price comes back typed
    // as Currency, not as text.
    copy.setValueXML(list->ValueXML());
    EXPECT_EQ(copy.FieldCount(), 5);
    EXPECT_EQ(copy.ListCount(), 2);
    EXPECT_EQ(copy.List(Value(Price), 1), Value(Currency::fromYen(100)));

    // Clear drops the rows but keeps the schema, so rows can be added again without redeclaring
    // fields.
    list->Clear();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->FieldCount(), 5);
    addRow(*list, u"d"_qs, u""_qs, u""_qs);
    EXPECT_EQ(list->List(Value(Id), 0), Value(u"d"_qs));

    // Empty text resets to no fields and the empty document. Unparsable text instead leaves
    // ValueXML empty (see the inert-store test).
    list->setValueXML(u""_qs);
    EXPECT_EQ(list->FieldCount(), 0);
    EXPECT_EQ(list->ValueXML(), RowsetDocument::emptyDocumentText());
}

TEST(RowsetDocument, SortByGroupThenEndTime)
{
    auto list = auctionList();
    addRow(*list, u"r1"_qs, u"B"_qs, u"2026/12/14 10:00:00"_qs);
    addRow(*list, u"r2"_qs, u"A"_qs, u"2026/12/14 12:00:00"_qs);
    addRow(*list, u"r3"_qs, u""_qs, u"2026/12/14 09:00:00"_qs);
    addRow(*list, u"r4"_qs, u"A"_qs, u"2026/12/13 23:00:00"_qs);
    addRow(*list, u"r5"_qs, u"A"_qs, u"2026/12/13 23:00:00"_qs); // ties with r4: keeps its place after r4
    list->AddItem(Value(u"r6"_qs)); // no group attribute at all: sorts as ""
    const QString before = list->ValueXML();
    // Keys are comma-separated "name ASC|DESC". Group "" comes first, holding r6 (no end time)
    // ahead of r3 (09:00). Group A follows with r4 and r5 at 12/13 23:00 ahead of r2, then group B
    // with r1.
    list->setSort(u"グループ ASC, 終了時間 ASC"_qs);
    EXPECT_EQ(idsOf(list->GetResultValueXML()),
              (QStringList{u"r6"_qs, u"r3"_qs, u"r4"_qs, u"r5"_qs, u"r2"_qs, u"r1"_qs}));
    EXPECT_EQ(list->ValueXML(), before); // the store itself is untouched

    // The new sort applies at the next GetResultValueXML call. Row 0 (r1) gets 900 and row 1 (r2)
    // gets 1000, while addRow gave the others 100 and r6 has none, so descending order starts r2,
    // r1.
    list->setSort(u"設定価格 DESC"_qs);
    list->SetList(Value(Price), 0, Value(u"900"_qs));
    list->SetList(Value(Price), 1, Value(u"1000"_qs)); // numeric, so 1000 > 900 although "1000" < "900"
    EXPECT_EQ(idsOf(list->GetResultValueXML()).mid(0, 2), (QStringList{u"r2"_qs, u"r1"_qs}));
}

TEST(RowsetDocument, FilterDropsRowsWithAnEmptyGroup)
{
    auto list = auctionList();
    addRow(*list, u"g"_qs, u"A"_qs, u""_qs);
    addRow(*list, u"e"_qs, u""_qs, u""_qs);
    list->AddItem(Value(u"missing"_qs)); // lacks the attribute: the equality is false, so it stays
    // Accepted filters use @name comparisons with either quote style, joined by not(), and, or.
    list->setFilter(u"not(@グループ = '')"_qs);
    EXPECT_EQ(idsOf(list->GetResultValueXML()), (QStringList{u"g"_qs, u"missing"_qs}));
    list->setFilter(u"@グループ = \"A\" or @オークションID='e'"_qs);
    EXPECT_EQ(idsOf(list->GetResultValueXML()), (QStringList{u"g"_qs, u"e"_qs}));
    EXPECT_FALSE(list->ErrorFlag());

    // Anything else is refused, never evaluated as a query.
    list->setFilter(u"@グループ = '' ] | //*"_qs);
    EXPECT_EQ(list->GetResultValueXML(), QString());
    EXPECT_TRUE(list->ErrorFlag());
    EXPECT_TRUE(list->ErrorDescription().startsWith(u"Filter: "_qs));
    EXPECT_EQ(list->SearchIndex(Value(Id), Value(u"g"_qs)), -1);
    EXPECT_TRUE(list->List(Value(Id), 0).isEmpty());
}

TEST(RowsetDocument, FilterNestingIsBoundedAndLongChainsStayFlat)
{
    // Only row "g" has group A, so every accepted filter built from this leaf should leave just
    // "g".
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
    // Each case gets a fresh list, so an error flag from an earlier case cannot carry over.
    for (const auto& c : cases) {
        auto list = auctionList();
        addRow(*list, u"g"_qs, u"A"_qs, u""_qs);
        addRow(*list, u"e"_qs, u""_qs, u""_qs);
        list->setFilter(c.filter);
        const QString result = list->GetResultValueXML();
        EXPECT_EQ(list->ErrorFlag(), !c.accepted) << c.name;
        // Output is checked only for accepted filters; a refused one yields empty text.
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
    // The loader accepts double quotes, whitespace around "=", undeclared attributes and comments.
    // It places fields by rs:number, so number 4 lands at index 3 and the missing number 2 is
    // filled with a placeholder name.
    RowsetDocument list;
    list.setValueXML(foreign);
    ASSERT_FALSE(list.ErrorFlag()) << list.ErrorDescription().toStdString();
    EXPECT_EQ(list.FieldCount(), 4);
    EXPECT_EQ(list.GetFieldName(1), u"2Undefine"_qs); // a gap in the numbering
    EXPECT_EQ(list.GetFieldName(2), u"3Undefine"_qs); // declared without a name
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.SearchIndex(Value(0), Value(u"x2"_qs)), 1);
    // The field declared as number 4 reads back as the integer 5, whether addressed by index 3 or
    // by its name.
    EXPECT_EQ(list.List(Value(3), 0), Value(5));
    EXPECT_EQ(list.List(Value(u"個数"_qs), 0), Value(5));
    // "other" has no declaration, so it has no type to read with and reads empty.
    EXPECT_TRUE(list.List(Value(u"other"_qs), 0).isEmpty());
    list.AddItem(Value(u"x3"_qs));
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.List(Value(0), 2), Value(u"x3"_qs));
}

TEST(RowsetDocument, UnparsableTextShowsAMessageAndMakesTheStoreInert)
{
    QStringList shown;
    // The handler is static, so it is reset right after the parse, before any assertion can fail
    // and leave it capturing this test's local list.
    RowsetDocument::setMessageBoxHandler([&shown](const QString& text) { shown << text; });
    auto list = auctionList();
    addRow(*list, u"a"_qs, u""_qs, u""_qs);
    list->setValueXML(u"<xml><rs:data>"_qs);
    RowsetDocument::setMessageBoxHandler(nullptr);
    ASSERT_EQ(shown.size(), 1);
    // The message is the "ValueXML: XML解析失敗-> " prefix, a CRLF, then the rejected text, and
    // ErrorDescription holds the same string.
    EXPECT_EQ(shown.front(), u"ValueXML: XML解析失敗-> \r\n<xml><rs:data>"_qs);
    EXPECT_TRUE(list->ErrorFlag());
    EXPECT_EQ(list->ErrorDescription(), shown.front());
    // After a failed parse the store is inert: no rows, empty ValueXML, and AddItem adds nothing.
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->ValueXML(), QString());
    list->AddItem(Value(u"b"_qs));
    EXPECT_EQ(list->ListCount(), 0);
}

TEST(RowsetDocument, FieldLimitAndUnknownTypes)
{
    RowsetDocument list;
    // Fields f0 to f254 (255 in all) are accepted; the next AddField sets ErrorFlag with an
    // "AddField: " description.
    for (int i = 0; i < 255; ++i)
        list.AddField(QStringLiteral("f%1").arg(i), RowsetDocument::Int);
    EXPECT_FALSE(list.ErrorFlag());
    EXPECT_EQ(list.GetFieldName(254), u"f254"_qs);
    list.AddField(u"f255"_qs, RowsetDocument::Int);
    EXPECT_TRUE(list.ErrorFlag());
    EXPECT_TRUE(list.ErrorDescription().startsWith(u"AddField: "_qs));

    RowsetDocument odd;
    // 99 is not one of the named type constants. The field is counted but gets no schema element
    // and its cells read empty, yet SearchIndex still matches the stored text.
    odd.AddField(u"untyped"_qs, 99);
    EXPECT_EQ(odd.FieldCount(), 1);
    EXPECT_FALSE(odd.ValueXML().contains(u"untyped"_qs)); // no schema element for it
    odd.AddItem(Value(u"v"_qs));
    EXPECT_TRUE(odd.List(Value(0), 0).isEmpty());
    EXPECT_EQ(odd.SearchIndex(Value(0), Value(u"v"_qs)), 0);
}

} // namespace
