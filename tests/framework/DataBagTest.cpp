/*
 * Tests DataBag through its public calls. setValue writes a value under a decision id, area,
 * keyword and index key into an undecided layer, commit moves a finished area into the decided
 * layer, and value reads through both layers, with dotted sub-areas falling back to their parents.
 * Recorder connects to the four notification signals and turns each one into a line of text, so a
 * test can compare which notifications a call raised and in what order. Other tests check the
 * exact document text, export and import of areas, and that refused or malformed input leaves the
 * bag as it was.
 */
#include "framework/DataBag.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Records every notification of a bag as one line "Signal D|area|keyword|index|type:text".
class Recorder
{
public:
    // Only signals emitted after construction are seen, so tests create the Recorder after any
    // setup whose notifications they want to ignore. Each line is the hook name, a space, then the
    // decision id, area, keyword, index key, type name and text. With an empty decision id it
    // reads "SetValue |Main|K||integer:500".
    explicit Recorder(DataBag& bag)
    {
        // hook returns one slot per signal, and each slot captures its own name. The name pointer
        // always comes from a string literal, so it outlives the connection.
        const auto hook = [this](const char* name) {
            return
                [this, name](const QString& d, const QString& a, const QString& k, const QString& i, const Value& v) {
                    lines << QStringLiteral("%1 %2|%3|%4|%5|%6:%7")
                                 .arg(QString::fromLatin1(name), d, a, k, i, v.typeName(), v.toString());
                };
        };
        QObject::connect(&bag, &DataBag::valueSet, hook("SetValue"));
        QObject::connect(&bag, &DataBag::changed, hook("Changed"));
        QObject::connect(&bag, &DataBag::rootChanged, hook("RootChanged"));
        QObject::connect(&bag, &DataBag::loaded, hook("Loaded"));
    }
    // Returns the lines so far and empties the list, so each expectation sees only the
    // notifications since the previous take.
    QStringList take()
    {
        QStringList out = lines;
        lines.clear();
        return out;
    }
    QStringList lines;
};

// The empty document has CRLF line ends and empty decided and undecided sections. dataBagXML
// returns the same text as UTF-16LE: two bytes per character, so the size is twice the length, and
// the bytes begin '<', 0, 'd', 0.
TEST(DataBag, EmptyBagTextIsExact)
{
    DataBag bag;
    const QString expected
        = u"<databag version=\"1.0\">\r\n<decided>\r\n</decided>\r\n<undecided>\r\n</undecided>\r\n</databag>"_qs;
    EXPECT_EQ(bag.xml(), expected);
    const QByteArray bytes = bag.dataBagXML();
    EXPECT_EQ(bytes.size(), expected.size() * 2);
    EXPECT_EQ(bytes.left(4), QByteArray("<\0d\0", 4)); // UTF-16LE, no byte-order mark
}

// Each row gives the value written, the type attribute and element text the bag stores, and what
// reads back. Byte 7 and integer 500 are both stored as "int" and read back as plain Value(7) and
// Value(500). 0.25 reads back as a Decimal. CRLF in a string is stored as LF and comes back as
// CRLF. A date-time keeps its text but is typed "empty", so it reads back as an empty Value.
TEST(DataBag, StoredTypesAndReadBack)
{
    struct
    {
        Value written;
        QString storedType, storedText;
        Value readBack;
    } const cases[] = {
        {Value(true), u"bool"_qs, u"True"_qs, Value(true)},
        {Value::byte(7), u"int"_qs, u"7"_qs, Value(7)},
        {Value::integer(500), u"int"_qs, u"500"_qs, Value(500)},
        {Value(70000), u"int"_qs, u"70000"_qs, Value(70000)},
        {Value(0.25), u"float"_qs, u"0.25"_qs, Value(*Decimal::parse(u"0.25"_qs))},
        {Value(Currency::fromYen(12000)), u"currency"_qs, u"12000"_qs, Value(Currency::fromYen(12000))},
        {Value(u"a\r\nb\nc"_qs), u"string"_qs, u"a\nb\nc"_qs, Value(u"a\r\nb\r\nc"_qs)},
        {Value(), u"empty"_qs, u""_qs, Value()},
        {Value::null(), u"null"_qs, u""_qs, Value::null()},
        {Value(QDateTime(QDate(2006, 1, 10), QTime(1, 2, 3))), u"empty"_qs, u"2006/01/10 01:02:03"_qs, Value()},
    };
    for (const auto& c : cases) {
        DataBag bag;
        bag.setValue(u""_qs, u"Main"_qs, u"K"_qs, u""_qs, c.written);
        // An empty stored text gives a self-closing element. The check below accepts it with or
        // without a space before "/>".
        const QString expectedNode
            = QStringLiteral("<keyword id=\"K\" type=\"%1\" indexkey=\"\"%2")
                  .arg(c.storedType, c.storedText.isEmpty() ? u" />"_qs : u">"_qs + c.storedText + u"</keyword>");
        EXPECT_TRUE(bag.xml().contains(expectedNode)
                    || bag.xml().contains(QString(expectedNode).replace(u" />"_qs, u"/>"_qs)))
            << c.storedType.toStdString() << " in " << bag.xml().toStdString();
        EXPECT_EQ(bag.value(u""_qs, u"Main"_qs, u"K"_qs, u""_qs), c.readBack) << c.storedType.toStdString();
    }
}

// valueSet is raised on every setValue. changed is raised only when the stored text or type
// differs from what is already there. Writing integer 500 twice raises Changed once. Writing
// string "500" afterwards raises it again, because the type differs even though the text "500"
// matches.
TEST(DataBag, ChangedOnlyWhenTextOrTypeDiffers)
{
    DataBag bag;
    Recorder rec(bag);
    bag.setValue(u""_qs, u"Main"_qs, u"設定価格"_qs, u""_qs, Value::integer(500));
    EXPECT_EQ(rec.take(),
              (QStringList{u"SetValue |Main|設定価格||integer:500"_qs, u"Changed |Main|設定価格||integer:500"_qs}));
    bag.setValue(u""_qs, u"Main"_qs, u"設定価格"_qs, u""_qs, Value::integer(500));
    EXPECT_EQ(rec.take(), (QStringList{u"SetValue |Main|設定価格||integer:500"_qs}));
    // Same text, other type: a change.
    bag.setValue(u""_qs, u"Main"_qs, u"設定価格"_qs, u""_qs, Value(u"500"_qs));
    EXPECT_EQ(rec.take(),
              (QStringList{u"SetValue |Main|設定価格||string:500"_qs, u"Changed |Main|設定価格||string:500"_qs}));
    EXPECT_EQ(bag.value(u""_qs, u"Main"_qs, u"設定価格"_qs, u""_qs), Value(u"500"_qs));
    // Events off: nothing is raised, the value is still stored.
    bag.setEventEnabled(false);
    bag.setValue(u""_qs, u"Main"_qs, u"設定価格"_qs, u""_qs, Value(600));
    EXPECT_TRUE(rec.take().isEmpty());
    EXPECT_EQ(bag.value(u""_qs, u"Main"_qs, u"設定価格"_qs, u""_qs), Value(600));
}

// An empty area or keyword makes setValue store nothing. valueSet is still raised for both calls,
// so two lines are recorded and the document stays equal to emptyDocumentText.
TEST(DataBag, EmptyAreaOrKeywordStoresNothing)
{
    DataBag bag;
    Recorder rec(bag);
    bag.setValue(u""_qs, u""_qs, u"K"_qs, u""_qs, Value(1));
    bag.setValue(u""_qs, u"Main"_qs, u""_qs, u""_qs, Value(1));
    EXPECT_EQ(rec.take().size(), 2); // valueSet only
    EXPECT_EQ(bag.xml(), DataBag::emptyDocumentText());
    EXPECT_TRUE(bag.value(u""_qs, u""_qs, u"K"_qs, u""_qs).isEmpty());
}

// A double quote in any of the four key parts makes setValue store nothing, and commit on such an
// area returns false. This holds even for a decision id written like an XPath expression.
// Characters such as <, &, >, ' and ] are kept as plain key text and round-trip.
TEST(DataBag, KeysWithDoubleQuotesAreRefused)
{
    DataBag bag;
    bag.setValue(u""_qs, u"Main"_qs, u"K"_qs, u""_qs, Value(1));
    const QString before = bag.xml();
    bag.setValue(u""_qs, u"Main"_qs, u"a\"b"_qs, u""_qs, Value(2));
    bag.setValue(u"x\"] | //*[@id=\""_qs, u"Main"_qs, u"K"_qs, u""_qs, Value(3));
    bag.setValue(u""_qs, u"Ma\"in"_qs, u"K"_qs, u""_qs, Value(4));
    bag.setValue(u""_qs, u"Main"_qs, u"K"_qs, u"\""_qs, Value(5));
    EXPECT_EQ(bag.xml(), before);
    EXPECT_TRUE(bag.value(u""_qs, u"Main"_qs, u"K"_qs, u"\""_qs).isEmpty());
    EXPECT_FALSE(bag.commit(u""_qs, u"Ma\"in"_qs));
    // Other special characters are ordinary key text.
    bag.setValue(u"<&>'"_qs, u"Main"_qs, u"<k&'>"_qs, u"]"_qs, Value(6));
    EXPECT_EQ(bag.value(u"<&>'"_qs, u"Main"_qs, u"<k&'>"_qs, u"]"_qs), Value(6));
}

// Dotted areas form a hierarchy. K read in A.B comes from A until A.B has its own K. A value set
// in A.B shadows A only for A.B and its descendants such as A.B.C. A different decision id sees
// none of these values.
TEST(DataBag, SubAreasInheritAndShadow)
{
    DataBag bag;
    bag.setValue(u""_qs, u"A"_qs, u"K"_qs, u""_qs, Value(1));
    EXPECT_EQ(bag.value(u""_qs, u"A.B"_qs, u"K"_qs, u""_qs), Value(1));
    bag.setValue(u""_qs, u"A.B"_qs, u"K"_qs, u""_qs, Value(2));
    EXPECT_EQ(bag.value(u""_qs, u"A.B"_qs, u"K"_qs, u""_qs), Value(2));
    EXPECT_EQ(bag.value(u""_qs, u"A"_qs, u"K"_qs, u""_qs), Value(1));
    EXPECT_EQ(bag.value(u""_qs, u"A.B.C"_qs, u"K"_qs, u""_qs), Value(2));
    EXPECT_TRUE(bag.value(u"other"_qs, u"A.B"_qs, u"K"_qs, u""_qs).isEmpty());
}

TEST(DataBag, CommitOrderAndNotifications)
{
    DataBag bag;
    bag.setValue(u""_qs, u"A"_qs, u"K"_qs, u""_qs, Value(1));
    bag.setValue(u""_qs, u"A"_qs, u"S"_qs, u"x"_qs, Value(u"s"_qs));
    bag.setValue(u""_qs, u"A.B"_qs, u"K"_qs, u""_qs, Value(2));
    bag.setValue(u""_qs, u"A.B"_qs, u"N"_qs, u""_qs, Value(3));
    Recorder rec(bag);
    EXPECT_FALSE(bag.commit(u""_qs, u"A"_qs)); // A.B still open
    EXPECT_TRUE(rec.take().isEmpty());
    EXPECT_TRUE(bag.commit(u""_qs, u"A.B"_qs));
    EXPECT_EQ(rec.take(), (QStringList{u"Changed |A|K||long:2"_qs, u"Changed |A|N||long:3"_qs}));
    EXPECT_TRUE(bag.commit(u""_qs, u"A"_qs));
    EXPECT_EQ(rec.take(),
              (QStringList{
                  u"RootChanged |A|K||long:2"_qs, u"RootChanged |A|S|x|string:s"_qs, u"RootChanged |A|N||long:3"_qs}));
    // A.B's own undecided entry went away with its commit, so this read falls back to the decided
    // A.
    EXPECT_EQ(bag.value(u""_qs, u"A.B"_qs, u"K"_qs, u""_qs), Value(2)); // from the decided layer now

    // Committing again changes nothing; an identical value in the decided layer is not news.
    EXPECT_TRUE(bag.commit(u""_qs, u"A"_qs));
    bag.setValue(u""_qs, u"A"_qs, u"K"_qs, u""_qs, Value(2));
    rec.take();
    EXPECT_TRUE(bag.commit(u""_qs, u"A"_qs));
    EXPECT_TRUE(rec.take().isEmpty());
    EXPECT_FALSE(bag.commit(u""_qs, u""_qs));
}

// Four roots are built, decision ids "" and "D" by areas A and B, each with decided 1 and
// undecided 2. deleteAreaKeyword drops only the undecided edits of one decision id and area. clear
// takes the area first and the decision id second, and removes both layers of that pair only.
// clear() with no arguments empties the whole bag.
TEST(DataBag, DeleteAndClearAreScoped)
{
    DataBag bag;
    for (const QString& d : {u""_qs, u"D"_qs}) {
        for (const QString& root : {u"A"_qs, u"B"_qs}) {
            bag.setValue(d, root, u"K"_qs, u""_qs, Value(1));
            bag.commit(d, root);
            bag.setValue(d, root, u"K"_qs, u""_qs, Value(2));
        }
    }
    bag.deleteAreaKeyword(u"D"_qs, u"A"_qs);
    EXPECT_EQ(bag.value(u"D"_qs, u"A"_qs, u"K"_qs, u""_qs), Value(1)); // edit dropped, decided stays
    bag.clear(u"A"_qs, u"D"_qs);
    EXPECT_TRUE(bag.value(u"D"_qs, u"A"_qs, u"K"_qs, u""_qs).isEmpty());
    EXPECT_EQ(bag.value(u""_qs, u"A"_qs, u"K"_qs, u""_qs), Value(2));
    EXPECT_EQ(bag.value(u"D"_qs, u"B"_qs, u"K"_qs, u""_qs), Value(2));
    bag.clear();
    EXPECT_EQ(bag.xml(), DataBag::emptyDocumentText());
}

// tellContents lists what value would see in A.B. Decided entries of A come first. Undecided
// values of A replace matching entries in place, so K shows 2 in its first slot. New keyword and
// index pairs such as K/X are appended, then M from A.B itself, four entries in all. tellIndexKeys
// gives the index keys present for one keyword. An empty or unknown area yields nothing.
TEST(DataBag, TellContentsMergesLevels)
{
    DataBag bag;
    bag.setValue(u""_qs, u"A"_qs, u"K"_qs, u""_qs, Value(1));
    bag.setValue(u""_qs, u"A"_qs, u"L"_qs, u""_qs, Value(u"x\ny"_qs));
    bag.commit(u""_qs, u"A"_qs);
    bag.setValue(u""_qs, u"A"_qs, u"K"_qs, u""_qs, Value(2));
    bag.setValue(u""_qs, u"A"_qs, u"K"_qs, u"X"_qs, Value(3));
    bag.setValue(u""_qs, u"A.B"_qs, u"M"_qs, u""_qs, Value(4));
    const auto entries = bag.tellContents(u""_qs, u"A.B"_qs);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].keyword, u"K"_qs);
    EXPECT_EQ(entries[0].value, Value(2)); // decided 1, replaced in place by undecided 2
    EXPECT_EQ(entries[1].value, Value(u"x\r\ny"_qs));
    EXPECT_EQ(entries[2].indexKey, u"X"_qs);
    EXPECT_EQ(entries[3].keyword, u"M"_qs);
    EXPECT_EQ(bag.tellIndexKeys(u""_qs, u"A.B"_qs, u"K"_qs), (QStringList{u""_qs, u"X"_qs}));
    EXPECT_TRUE(bag.tellContents(u""_qs, u""_qs).empty());
    EXPECT_TRUE(bag.tellContents(u""_qs, u"Nothing"_qs).empty());
}

// Exporting an area with nothing decided still yields a databag with an empty areakeyword element,
// while an empty area name yields a null string. The optional third and fourth arguments set the
// decisionid and id written into the text; the bag's own names stay as they are. String values are
// written with LF line ends.
TEST(DataBag, ExportAndImport)
{
    DataBag bag;
    EXPECT_EQ(bag.exportDecidedXML(u""_qs, u"Main"_qs),
              u"<databag version=\"1.0\">\r\n<areakeyword id=\"Main\" decisionid=\"\" />\r\n</databag>"_qs);
    EXPECT_EQ(bag.exportDecidedXML(u""_qs, u""_qs), QString());

    bag.setValue(u""_qs, u"Main"_qs, u"K"_qs, u"i"_qs, Value(u"a\r\nb"_qs));
    bag.commit(u""_qs, u"Main"_qs);
    const QString exported = bag.exportDecidedXML(u""_qs, u"Main"_qs, u"D2"_qs, u"Copy"_qs);
    EXPECT_EQ(
        exported,
        u"<databag version=\"1.0\">\r\n<areakeyword id=\"Copy\" decisionid=\"D2\">\r\n<keyword id=\"K\" type=\"string\" indexkey=\"i\">a\nb</keyword></areakeyword>\r\n</databag>"_qs);
    // The bag itself keeps its names.
    EXPECT_EQ(bag.value(u""_qs, u"Main"_qs, u"K"_qs, u"i"_qs), Value(u"a\r\nb"_qs));

    DataBag other;
    Recorder rec(other);
    // The last two arguments match the decisionid and id written by the export. The contents are
    // stored under decision id X and area Target, with one loaded signal per keyword carrying the
    // value restored to CRLF.
    other.importDecidedXML(u"X"_qs, exported, u"Target"_qs, u"D2"_qs, u"Copy"_qs);
    EXPECT_EQ(rec.take(), (QStringList{u"Loaded X|Target|K|i|string:a\r\nb"_qs}));
    EXPECT_EQ(other.value(u"X"_qs, u"Target"_qs, u"K"_qs, u"i"_qs), Value(u"a\r\nb"_qs));
    // Importing again replaces, not duplicates.
    other.importDecidedXML(u"X"_qs, exported, u"Target"_qs, u"D2"_qs, u"Copy"_qs);
    // A repeated import replaces the area: still one areakeyword element, and one loaded line for
    // the one keyword.
    EXPECT_EQ(other.exportDecidedXML(u"X"_qs, u"Target"_qs).count(u"<areakeyword"_qs), 1);
    EXPECT_EQ(rec.take().size(), 1);

    // Undecided export/import carries nested areas and raises nothing.
    bag.setValue(u""_qs, u"Main.Sub"_qs, u"N"_qs, u""_qs, Value(5));
    // The undecided export includes sub-areas such as Main.Sub, and importUndecidedXML raises no
    // signal.
    const QString undecided = bag.exportUndecidedXML(u""_qs, u"Main"_qs);
    other.importUndecidedXML(u""_qs, undecided, u"Main"_qs);
    EXPECT_TRUE(rec.take().isEmpty());
    EXPECT_EQ(other.value(u""_qs, u"Main.Sub"_qs, u"N"_qs, u""_qs), Value(5));
}

// Truncated XML, text that is not XML, and a document without the requested area each leave the
// bag unchanged for both kinds of import. An import into an empty area name is refused as well. No
// notification is raised by any of them.
TEST(DataBag, BadImportsChangeNothing)
{
    DataBag bag;
    bag.setValue(u""_qs, u"Main"_qs, u"K"_qs, u""_qs, Value(1));
    const QString before = bag.xml();
    Recorder rec(bag);
    for (const QString& text : {u"<databag><areakeyword id=\"Main\""_qs,
                                u"not xml"_qs,
                                u"<databag version=\"1.0\"><areakeyword id=\"Other\" decisionid=\"\"/></databag>"_qs}) {
        bag.importDecidedXML(u""_qs, text, u"Main"_qs);
        bag.importUndecidedXML(u""_qs, text, u"Main"_qs);
    }
    bag.importDecidedXML(u""_qs, bag.exportDecidedXML(u""_qs, u"Main"_qs), u""_qs);
    EXPECT_EQ(bag.xml(), before);
    EXPECT_TRUE(rec.take().isEmpty());
}

// dataBagXML round-trips both layers, including non-ASCII keys and values and a currency value in
// a sub-area. setDataBagXML given bytes that form no complete databag document resets the bag to
// the empty document instead of keeping its earlier content.
TEST(DataBag, DataBagXmlRoundTripAndGarbage)
{
    DataBag bag;
    bag.setValue(u"d"_qs, u"Main"_qs, u"K"_qs, u"日本"_qs, Value(u"値"_qs));
    bag.commit(u"d"_qs, u"Main"_qs);
    bag.setValue(u"d"_qs, u"Main.S"_qs, u"K2"_qs, u""_qs, Value(Currency::fromYen(3)));
    DataBag copy;
    copy.setDataBagXML(bag.dataBagXML());
    EXPECT_EQ(copy.xml(), bag.xml());
    EXPECT_EQ(copy.value(u"d"_qs, u"Main"_qs, u"K"_qs, u"日本"_qs), Value(u"値"_qs));

    copy.setDataBagXML(QByteArray("\xff\xfe<\0x\0", 6));
    EXPECT_EQ(copy.xml(), DataBag::emptyDocumentText());
}

} // namespace
