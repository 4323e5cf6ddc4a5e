/*
 * Tests the text helpers and the one-pass replacement. Trimming removes only space, tab, CR, LF
 * and the ideographic space. Each control character becomes exactly one blank. Token trimming
 * removes whole repeats, and a split breaks at the first separator. Replacement never rescans text
 * it inserted and leaves alone text that already reads as the replacement. Random texts are
 * checked against a simple copying form of that rule.
 */
#include "common/StringHelpers.h"
#include "common/SequentialReplace.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

struct TrimCase
{
    QString text;
    QString both, left, right;
};

TEST(StringHelpers, TrimsTheFiveSpaceCharactersOnly)
{
    const QString ideo = QStringLiteral("\u3000");
    // In the first case the ideographic space between letters survives every trim, since trimming
    // stops at the first other character from each end.
    const TrimCase cases[] = {
        {ideo + u"\t\r\n  a b\u3000c " + ideo + u"\r\n",
         u"a b\u3000c"_qs,
         u"a b\u3000c "_qs + ideo + u"\r\n",
         ideo + u"\t\r\n  a b\u3000c"},
        {u" \t\u3000\r\n"_qs, u""_qs, u""_qs, u""_qs},
        {u""_qs, u""_qs, u""_qs, u""_qs},
        // A no-break space and a vertical tab are not white space here.
        {u"\u00a0x\v"_qs, u"\u00a0x\v"_qs, u"\u00a0x\v"_qs, u"\u00a0x\v"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringHelpers::trimSpaces(c.text), c.both) << c.text.toStdString();
        EXPECT_EQ(StringHelpers::lTrimSpaces(c.text), c.left) << c.text.toStdString();
        EXPECT_EQ(StringHelpers::rTrimSpaces(c.text), c.right) << c.text.toStdString();
    }
}

TEST(StringHelpers, ControlCharactersBecomeBlanks)
{
    // Each control character is swapped for one space, so lengths never change: "\r\n" gives two
    // blanks, and ESC, DEL, the C1 codes, the line and paragraph separators and NUL each give one.
    const struct
    {
        QString text;
        QString clean;
    } cases[] = {
        {u"plain タイトル"_qs, u"plain タイトル"_qs},
        {u"a\r\nb"_qs, u"a  b"_qs},
        {u"\x1b[31mred\x1b[0m"_qs, u" [31mred [0m"_qs},
        {u"tab\there\x7f"_qs, u"tab here "_qs},
        {u"c1\u0085\u009bx"_qs, u"c1  x"_qs},
        {u"line\u2028para\u2029"_qs, u"line para "_qs},
        {QString(QChar(0)) + u"z"_qs, u" z"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHelpers::replaceControlCharacters(c.text), c.clean) << c.text.toStdString();
}

TEST(StringHelpers, TrimsRepeatedTokens)
{
    // Only whole copies of the token are removed: "====" trimmed by "==" is empty, while "a==="
    // keeps one "=" on the right. An empty token leaves the text as it is.
    EXPECT_EQ(StringHelpers::lTrimToken(u"===a="_qs, u"="_qs), u"a="_qs);
    EXPECT_EQ(StringHelpers::rTrimToken(u"===a="_qs, u"="_qs), u"===a"_qs);
    EXPECT_EQ(StringHelpers::lTrimToken(u"abababc"_qs, u"ab"_qs), u"c"_qs);
    EXPECT_EQ(StringHelpers::rTrimToken(u"value\"\""_qs, u"\""_qs), u"value"_qs);
    EXPECT_EQ(StringHelpers::lTrimToken(u"==a"_qs, u""_qs), u"==a"_qs);
    EXPECT_EQ(StringHelpers::rTrimToken(u""_qs, u"="_qs), u""_qs);
    EXPECT_EQ(StringHelpers::lTrimToken(u"===="_qs, u"=="_qs), u""_qs);
    EXPECT_EQ(StringHelpers::rTrimToken(u"a==="_qs, u"=="_qs), u"a="_qs);
}

TEST(StringHelpers, SplitsAtTheFirstSeparator)
{
    // With no separator the whole text is the head and the tail is empty. Trailing CR and LF are
    // stripped from the tail only, while its leading space is kept.
    struct
    {
        QString text, sep, head, tail;
    } const cases[] = {
        {u"key:value\r\n"_qs, u":"_qs, u"key"_qs, u"value"_qs},
        {u"key"_qs, u":"_qs, u"key"_qs, u""_qs},
        {u"a:b:c"_qs, u":"_qs, u"a"_qs, u"b:c"_qs},
        {u""_qs, u":"_qs, u""_qs, u""_qs},
        {u"k: v\n\r\n"_qs, u":"_qs, u"k"_qs, u" v"_qs},
        {u"x=>y"_qs, u"=>"_qs, u"x"_qs, u"y"_qs},
        // Only the tail loses line ends.
        {u"a\r\n"_qs, u":"_qs, u"a\r\n"_qs, u""_qs},
    };
    for (const auto& c : cases) {
        const auto split = StringHelpers::splitAt(c.text, c.sep);
        EXPECT_EQ(split.head, c.head) << c.text.toStdString();
        EXPECT_EQ(split.tail, c.tail) << c.text.toStdString();
    }
}

TEST(SequentialReplace, NormalisesLineBreaksIdempotently)
{
    const QString mixed = u"a\nb\r\nc\n\n"_qs;
    // Existing "\r\n" pairs are left alone because the "\n" in them already sits inside the
    // replacement, so a second pass changes nothing.
    const QString once = SequentialReplace::replaceText(mixed, u"\n"_qs, u"\r\n"_qs);
    EXPECT_EQ(once, u"a\r\nb\r\nc\r\n\r\n"_qs);
    EXPECT_EQ(SequentialReplace::replaceText(once, u"\n"_qs, u"\r\n"_qs), once);
    EXPECT_EQ(SequentialReplace::replaceText(u"\n"_qs, u"\n"_qs, u"\r\n"_qs), u"\r\n"_qs);
}

TEST(SequentialReplace, PlainReplacementsRunOnePass)
{
    struct
    {
        QString text, find, repl, expected;
        bool all;
    } const cases[] = {
        {u"x&amp;amp;y"_qs, u"&amp;"_qs, u"&"_qs, u"x&amp;y"_qs, false},
        {u"it's"_qs, u"'"_qs, u"&apos;"_qs, u"it&apos;s"_qs, false},
        {u"a\rb\r"_qs, u"\r"_qs, u""_qs, u"ab"_qs, false},
        {u"1&nbsp;2&nbsp;"_qs, u"&nbsp;"_qs, u" "_qs, u"1 2 "_qs, false},
        {u"unchanged"_qs, u""_qs, u"x"_qs, u"unchanged"_qs, false},
        {u"a\r\nb"_qs, u"\n"_qs, u"\r\n"_qs, u"a\r\r\nb"_qs, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SequentialReplace::replaceText(c.text, c.find, c.repl, c.all), c.expected) << c.text.toStdString();
}

// The straightforward form of the rule, which copies the text for every occurrence: the reference the
// one-pass form must agree with.
QString referenceReplace(const QString& text, const QString& find, const QString& replacement, bool replaceAll)
{
    if (find.isEmpty())
        return text;
    // One-based position of the search string inside the replacement, or 0 if absent; for "\n" in
    // "\r\n" this is 2.
    const qsizetype p = replacement.indexOf(find) + 1;
    QString work = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype k = work.indexOf(find, from);
        if (k < 0)
            break;
        bool replace = true;
        if (!replaceAll && p > 0) {
            // With p = 2 and a match at k, the check starts at k - 1, so a "\n" already preceded
            // by "\r" reads as "\r\n" and is skipped. The start is clamped at 0 for a match at the
            // front.
            const qsizetype start = std::max<qsizetype>(0, k - p + 1);
            replace = QStringView(work).mid(start, replacement.size()) != replacement;
        }
        if (replace)
            work = work.left(k) + replacement + work.mid(k + find.size());
        // Scanning resumes past the replacement's length from k whether or not it replaced, so
        // inserted text is never searched again.
        from = k + replacement.size();
        if (from > work.size())
            break;
    }
    return work;
}

TEST(SequentialReplace, OnePassAgreesWithTheCopyingRule)
{
    const QString alphabet = u"ab\r\n&;"_qs;
    const struct
    {
        QString find, repl;
    } pairs[] = {
        {u"\n"_qs, u"\r\n"_qs},
        {u"&"_qs, u"&amp;"_qs},
        {u"a"_qs, u"ba"_qs},
        {u"ab"_qs, u"b"_qs},
        {u"aa"_qs, u"aaa"_qs},
        {u"\r\n"_qs, u"\n"_qs},
        {u"a"_qs, u""_qs},
        {u"b"_qs, u"ab"_qs},
        {u"ab"_qs, u"xaby"_qs},
        {u"aba"_qs, u"ab"_qs},
    };
    // A linear congruential generator with a fixed seed, so every run tests the same texts. Its
    // low eight bits are dropped.
    quint32 state = 12345;
    const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
    for (int round = 0; round < 400; ++round) {
        QString text;
        // Texts of 0 to 23 characters over a six-character alphabet make overlaps and "\r\n" pairs
        // common.
        const int length = static_cast<int>(next() % 24);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(next() % alphabet.size());
        for (const auto& pair : pairs) {
            for (const bool all : {false, true}) {
                ASSERT_EQ(SequentialReplace::replaceText(text, pair.find, pair.repl, all),
                          referenceReplace(text, pair.find, pair.repl, all))
                    << "text \"" << text.toStdString() << "\" find \"" << pair.find.toStdString() << "\" all " << all;
            }
        }
    }
}

TEST(SequentialReplace, ManyOccurrencesInALargeText)
{
    // Watch-list pages are read through this helper; 50,000 entities in a megabyte must all be replaced.
    const QString chunk = u"0123456789&amp;"_qs;
    const QString text = chunk.repeated(50000);
    const QString out = SequentialReplace::replaceText(text, u"&amp;"_qs, u"&"_qs);
    EXPECT_EQ(out, u"0123456789&"_qs.repeated(50000));
    // Replacing back with "&amp;" must restore the original exactly, so none of the 50,000
    // inserted entities is doubled.
    EXPECT_EQ(SequentialReplace::replaceText(out, u"&"_qs, u"&amp;"_qs), text);
}

} // namespace
