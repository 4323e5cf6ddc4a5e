/*
 * Tests helpers that pull pieces out of auction page HTML: cutoutPart slices text between two
 * markers, cutTag strips tags, and cutTable, cutTD and getTRList pick tables, cells and rows at a
 * given nesting depth. Markers and tag names are matched without case, but results keep the page's
 * own text. Malformed and repetitive markup must still end with empty results. The PageText
 * searches are checked against QString's own indexOf and lastIndexOf on random text.
 */
#include "auction/TagAnalyze.h"
#include "auction/PageText.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

TEST(TagAnalyze, CutoutPartMatchesWithoutCaseAndKeepsThePagesCase)
{
    const QString page = u"<TR><TD>現在の価格：</TD><TD><B>1,200 円</B></TD>"_qs;
    // The markers are lowercase and the page is uppercase, yet they still match. The result starts
    // right after "現在の価格：</TD>" and stops before " 円</B>", so it keeps "<TD><B>" in the page's
    // case.
    const QString part = TagAnalyze::cutoutPart(page, u"現在の価格：</td>"_qs, u" 円</b>"_qs);
    EXPECT_EQ(part, u"<TD><B>1,200"_qs);
    // Stripping "<TD>" and "<B>" from the cut part leaves just the price text "1,200".
    EXPECT_EQ(TagAnalyze::cutTag(part), u"1,200"_qs);

    struct
    {
        QString text, start, end, expected;
    } const cases[] = {
        {u"a[x]b[y]"_qs, u"["_qs, u"]"_qs, u"x"_qs}, // first start, first end after it
        {u"]before[after"_qs, u"["_qs, u"]"_qs, u""_qs}, // end only before the start
        {u"no markers"_qs, u"["_qs, u"]"_qs, u""_qs},
        {u""_qs, u"["_qs, u"]"_qs, u""_qs},
        {u"[  \u3000spaced  ]"_qs, u"["_qs, u"]"_qs, u"\u3000spaced"_qs}, // only U+0020 is trimmed
        {u"<B>STOP</b>"_qs, u"<b>"_qs, u"</B>"_qs, u"STOP"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagAnalyze::cutoutPart(c.text, c.start, c.end), c.expected) << c.text.toStdString();
}

TEST(TagAnalyze, CutTagRemovesTagsOnly)
{
    const std::pair<QString, QString> cases[] = {
        {u"a<b>c</b>d"_qs, u"acd"_qs},
        {u"x<y<b>z"_qs, u"x<yz"_qs},
        {u"a<b"_qs, u"a<b"_qs},
        {u"1 > 0<br>"_qs, u"1 > 0"_qs},
        {u"  <td> 5 </td> "_qs, u"5"_qs},
        {u""_qs, u""_qs},
        {u"<a href=\"x\">出品者</a>"_qs, u"出品者"_qs},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TagAnalyze::cutTag(text), expected) << text.toStdString();
}

// o1 holds i1 and i2 one level down, and o2 is a second top-level table; the upper-case "TABLE"
// checks that tag names match without case.
const QString NestedTables = u"<table id=o1><tr><td>outer only"
                             "<TABLE id=i1><tr><td>inner needle</td></tr></TABLE>"
                             "<table id=i2><tr><td>second needle</td></tr></table>"
                             "</td></tr></table>"
                             "<table id=o2><tr><td>needle outside</td></tr></table>"_qs;

TEST(TagAnalyze, CutTableHonoursDepth)
{
    // Depth 1 never returns an inner table; the first outer table also contains "needle" via its children.
    EXPECT_TRUE(TagAnalyze::cutTable(NestedTables, u"needle"_qs, 1).startsWith(u"<table id=o1>"_qs));
    // "outside" occurs only in o2, so the depth-1 search passes over o1.
    EXPECT_TRUE(TagAnalyze::cutTable(NestedTables, u"outside"_qs, 1).startsWith(u"<table id=o2>"_qs));
    // At depth 2 the first table containing "needle" is i1, returned from its opening tag through
    // its closing tag, case kept.
    EXPECT_EQ(TagAnalyze::cutTable(NestedTables, u"needle"_qs, 2),
              u"<TABLE id=i1><tr><td>inner needle</td></tr></TABLE>"_qs);
    EXPECT_EQ(TagAnalyze::cutTable(NestedTables, u"second"_qs, 2),
              u"<table id=i2><tr><td>second needle</td></tr></table>"_qs);
    EXPECT_EQ(TagAnalyze::cutTable(NestedTables, u"NEEDLE"_qs, 2), u""_qs); // find text is case-sensitive
    // No table sits three deep, so nothing is found.
    EXPECT_EQ(TagAnalyze::cutTable(NestedTables, u"needle"_qs, 3), u""_qs);
    // A stray closing before any opening is skipped; "<tablex" is no table.
    EXPECT_EQ(TagAnalyze::cutTable(u"</table><table>k</table>"_qs, u"k"_qs, 1), u"<table>k</table>"_qs);
    // "<tablex" is not counted as an opening, so the closing tag has no table to end.
    EXPECT_EQ(TagAnalyze::cutTable(u"<tablex>k</table>"_qs, u"k"_qs, 1), u""_qs);
    // A false opening is looked at first and hides a real one before the next closing.
    EXPECT_EQ(TagAnalyze::cutTable(u"<tablex><table>k</table>"_qs, u"k"_qs, 1), u""_qs);
    // Here the false opening is followed by its own closing, and after both are passed the real
    // table is found.
    EXPECT_EQ(TagAnalyze::cutTable(u"<tablex></table><table>k</table>"_qs, u"k"_qs, 1), u"<table>k</table>"_qs);
}

TEST(TagAnalyze, CutTDCountsCellsAtOneDepth)
{
    const QString row
        = u"<tr><td class=a>one</td><TD>two<table><tr><td>inner</td></tr></table></TD><td>three</td></tr>"_qs;
    // Cells are counted from 1 among those at the given depth. The cell inside the second cell's
    // table is depth 2, so the third cell at depth 1 is "three".
    EXPECT_EQ(TagAnalyze::cutTD(row, 1, 1), u"<td class=a>one</td>"_qs);
    EXPECT_EQ(TagAnalyze::cutTD(row, 3, 1), u"<td>three</td>"_qs);
    EXPECT_EQ(TagAnalyze::cutTD(row, 1, 2), u"<td>inner</td>"_qs);
    EXPECT_EQ(TagAnalyze::cutTD(row, 4, 1), u""_qs);
    // A cell opening followed by a line feed is not a cell.
    EXPECT_EQ(TagAnalyze::cutTD(u"<td\nx>a</td><td>b</td>"_qs, 1, 1), u"<td>b</td>"_qs);
}

TEST(TagAnalyze, GetTRListReturnsRowsAfterAnEmptyEntry)
{
    // The list begins with an empty entry, then each depth-1 row whole, nested rows included.
    // Unlike "<td\n", "<tr\n>" does open a row.
    const QStringList rows = TagAnalyze::getTRList(u"<table><tr\n>a</tr><TR>b<tr>in</tr></TR><tr>c</tr></table>"_qs, 1);
    EXPECT_EQ(rows, (QStringList{u""_qs, u"<tr\n>a</tr>"_qs, u"<TR>b<tr>in</tr></TR>"_qs, u"<tr>c</tr>"_qs}));
    // Without rows, even for empty text, the single leading empty entry remains.
    EXPECT_EQ(TagAnalyze::getTRList(u"<p>no rows</p>"_qs, 1), QStringList{u""_qs});
    EXPECT_EQ(TagAnalyze::getTRList(u""_qs, 1), QStringList{u""_qs});
}

TEST(TagAnalyze, HostileInputsEndAndGiveEmptyResults)
{
    // Unbalanced brackets, openings without closings and long repeats; every helper must return,
    // giving empty results.
    const QString junk[] = {
        u"<<<<>>>>"_qs,
        u"<table<table<table"_qs,
        u"</td></td></td><td"_qs,
        QString(5000, u'<') + u"table>"_qs,
        u"<tr>"_qs.repeated(2000),
        u"</tr>"_qs.repeated(2000),
    };
    for (const QString& text : junk) {
        EXPECT_EQ(TagAnalyze::cutTable(text, u"x"_qs, 1), u""_qs);
        EXPECT_EQ(TagAnalyze::cutTD(text, 1, 1), u""_qs);
        EXPECT_EQ(TagAnalyze::getTRList(text, 1), QStringList{u""_qs});
        // Only that cutTag returns is checked here.
        TagAnalyze::cutTag(text);
    }
    // The unclosed first cell still raises the depth, so the inner cell is cell 1 at depth 2.
    EXPECT_EQ(TagAnalyze::cutTD(u"<td><td>a</td>"_qs, 1, 2), u"<td>a</td>"_qs);
}

} // namespace

namespace {

// The page searches skip ahead on long texts; they must find exactly what a plain search finds.
TEST(PageTextSearch, AgreesWithAPlainSearch)
{
    const QString alphabet = u"<>/ =\"abcTD落札者入札価格円：、。ｱ①"_qs;
    // A fixed-seed linear congruential generator keeps runs repeatable; next yields values from 0
    // to 32767.
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += alphabet.at(next() % alphabet.size());
    for (int round = 0; round < 400; ++round) {
        const int length = 4 + next() % 6;
        // Since at + length stays below text.size(), the needle always lies inside the text.
        const int at = next() % (text.size() - length);
        // Half the needles are taken from the text, half are random (mostly absent).
        QString needle = text.mid(at, length);
        if (round % 2)
            needle[next() % length] = alphabet.at(next() % alphabet.size());
        // Searches start anywhere up to offset 2999, so matches before the start must be skipped.
        const qsizetype from = next() % 3000;
        EXPECT_EQ(PageText::indexOf(text, needle, from), text.indexOf(needle, from)) << needle.toStdString();
        EXPECT_EQ(PageText::lastIndexOf(text, needle), text.lastIndexOf(needle)) << needle.toStdString();
    }
    EXPECT_EQ(PageText::indexOf(text, u"not there at all"_qs), -1);
}

} // namespace
