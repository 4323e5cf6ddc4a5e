/*
 * Tests the EUC-JP and Shift_JIS byte converters, the UTF-8 decoder and the form URL encoder. The
 * charset pair is checked two ways: against glibc iconv over the whole JIS X 0208 grid, and
 * against fixed cases that pin down what happens on malformed or cut-off input. The parameterised
 * suites share ByteCase and Utf8Case, whose PrintTo overloads make gtest name each case by its
 * what text instead of dumping raw bytes.
 */
#include "web/FormEncoder.h"
#include "web/JapaneseCharsets.h"
#include "web/Utf8Converter.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <optional>

using namespace velmoro;

namespace {

// The system's own converter (glibc iconv), independent of the arithmetic under test. nullopt when
// bytes are not one valid character sequence in charset.
std::optional<QString> systemDecode(const QByteArray& bytes, const char* charset)
{
    // Target comes first in iconv_open, so charset is converted into UTF-16LE and the output can
    // be read back as QChar units two bytes at a time.
    iconv_t cd = iconv_open("UTF-16LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Every input passed here is a single two-byte character, so 64 bytes of output leaves plenty
    // of room.
    char out[64];
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* outPtr = out;
    size_t outLeft = sizeof out;
    // iconv moves in and outPtr forward and counts inLeft and outLeft down, and returns (size_t)-1
    // on an invalid or incomplete sequence.
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A non-zero inLeft means some bytes were left unconverted, so the input was not one whole
    // valid sequence.
    if (rc == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    // The length in QChars is the number of bytes written divided by two.
    return QString(reinterpret_cast<const QChar*>(out), static_cast<qsizetype>((outPtr - out) / 2));
}

// Each int is cast to char, so values from 0x80 to 0xFF can be written as raw bytes in a brace
// list.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Every JIS X 0208 cell, in both byte forms, must be the same character to the system converter.
TEST(JapaneseCharsets, AgreesWithSystemConverterOnEveryJisX0208Character)
{
    int compared = 0;
    // Rows and cells from 0x21 to 0x7E span the 94 by 94 grid, and setting the high bit of both
    // gives the EUC-JP form; row 0x30, cell 0x21 gives bytes B0 A1.
    for (int row = 0x21; row <= 0x7E; ++row) {
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            const QByteArray euc = bytes({row | 0x80, cell | 0x80});
            const std::optional<QString> character = systemDecode(euc, "EUC-JP");
            if (!character)
                continue; // unassigned cell
            // iconv judges the Shift_JIS form, so no table of expected bytes is needed; the
            // converted bytes must then turn back into exactly the original EUC bytes.
            const QByteArray sjis = JapaneseCharsets::eucToSjis(euc);
            ASSERT_EQ(systemDecode(sjis, "SHIFT_JIS"), character)
                << "EUC " << euc.toHex().constData() << " gave " << sjis.toHex().constData();
            ASSERT_EQ(JapaneseCharsets::sjisToEuc(sjis), euc) << "Shift_JIS " << sjis.toHex().constData();
            ++compared;
        }
    }
    EXPECT_EQ(compared, 6879); // the characters of JIS X 0208
}

struct ByteCase
{
    const char* what;
    QByteArray input;
    QByteArray expected;
};

void PrintTo(const ByteCase& c, std::ostream* os)
{
    *os << c.what;
}

class EucToSjisCases : public testing::TestWithParam<ByteCase>
{
};

TEST_P(EucToSjisCases, Converts)
{
    // Comparing hex strings makes a mismatch print as readable digits rather than raw bytes.
    EXPECT_EQ(JapaneseCharsets::eucToSjis(GetParam().input).toHex(), GetParam().expected.toHex()) << GetParam().what;
}

// These cases record the current output for bad input; for example, a lead of 0xFF yields a first
// byte of 0 instead of being rejected.
INSTANTIATE_TEST_SUITE_P(
    JapaneseCharsets,
    EucToSjisCases,
    testing::Values(
        ByteCase{"empty", {}, {}},
        ByteCase{"every CR and LF widens to CR LF", QByteArray("a\rb\nc\r\nd"), QByteArray("a\r\nb\r\nc\r\n\r\nd")},
        ByteCase{"half-width katakana loses its prefix", bytes({0x8E, 0xB1, 'x'}), bytes({0xB1, 'x'})},
        ByteCase{"lead 0xFF gives first byte 0", bytes({0xFF, 0xA2}), bytes({0x00, 0x41})},
        ByteCase{"odd lead with trail below 0x61 gives 0", bytes({0xA1, 0x50}), bytes({0x81, 0x00})},
        ByteCase{"lead byte cut off at the end is kept", bytes({'a', 0xA4}), bytes({'a', 0xA4})}));

class SjisToEucCases : public testing::TestWithParam<ByteCase>
{
};

TEST_P(SjisToEucCases, Converts)
{
    EXPECT_EQ(JapaneseCharsets::sjisToEuc(GetParam().input).toHex(), GetParam().expected.toHex()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    JapaneseCharsets,
    SjisToEucCases,
    testing::Values(ByteCase{"ASCII and line ends copied", QByteArray("a\r\nb"), QByteArray("a\r\nb")},
                    ByteCase{"half-width katakana gains 0x8E", bytes({0xB1, 0xDF}), bytes({0x8E, 0xB1, 0x8E, 0xDF})},
                    ByteCase{"0x80 copied alone", bytes({0x80, 'a'}), bytes({0x80, 'a'})},
                    ByteCase{"lead before a byte below 0x40 copied alone", bytes({0x82, '1'}), bytes({0x82, '1'})},
                    ByteCase{"trail above 0xFC gives two zero bytes", bytes({0x82, 0xFD}), bytes({0x00, 0x00})},
                    ByteCase{"user-defined lead gives first byte 0", bytes({0xF0, 0x40}), bytes({0x00, 0xA1})},
                    ByteCase{"lead byte at the end copied alone", bytes({'a', 0x82}), bytes({'a', 0x82})}));

struct Utf8Case
{
    const char* what;
    QByteArray input;
    QString replacement;
    QString expected;
};

void PrintTo(const Utf8Case& c, std::ostream* os)
{
    *os << c.what;
}

class Utf8Cases : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8Cases, Decodes)
{
    // The replacement is emitted once per rejected byte, so the two-byte cut-off sequence with "#"
    // gives "##" and the four-byte form gives four "?".
    EXPECT_EQ(Utf8Converter::utf8ToString(GetParam().input, GetParam().replacement), GetParam().expected)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Utf8Converter,
    Utf8Cases,
    testing::Values(Utf8Case{"empty", {}, u"?"_qs, {}},
                    Utf8Case{"one, two and three bytes", QByteArray("a\xC3\xA9\xE3\x81\x82"), u"?"_qs, u"aéあ"_qs},
                    Utf8Case{"stray continuation replaced", QByteArray("a\x80z"), u"?"_qs, u"a?z"_qs},
                    Utf8Case{"empty replacement drops bad bytes", QByteArray("a\x80\xC0\xC1z"), {}, u"az"_qs},
                    Utf8Case{"four-byte form is not decoded", QByteArray("\xF0\x9F\x98\x80"), u"?"_qs, u"????"_qs},
                    Utf8Case{"sequence cut short", QByteArray("\xE3\x81"), u"#"_qs, u"##"_qs},
                    Utf8Case{"overlong three-byte form accepted", QByteArray("\xE0\x81\x81"), u"?"_qs, u"A"_qs},
                    Utf8Case{
                        "surrogate code point accepted", QByteArray("\xED\xA0\x80"), u"?"_qs, QString(QChar(0xD800))}));

TEST(FormEncoder, UrlEncodeKeepsOnlyTheUnreservedSet)
{
    const struct
    {
        QByteArray input;
        QString expected;
    } cases[] = {
        {{}, {}},
        {"a b", u"a+b"_qs},
        {"*-._09azAZ", u"*-._09azAZ"_qs},
        {"~!&=+/%", u"%7E%21%26%3D%2B%2F%25"_qs},
        {bytes({0x83, 0x65, 0x00, 0xFF}), u"%83e%00%FF"_qs},
    };
    // Letters, digits and *-._ pass through, a space becomes +, and every other byte becomes
    // uppercase %XX, including 0x00 and bytes above 0x7F; 0x65 is 'e' and is kept.
    for (const auto& c : cases)
        EXPECT_EQ(FormEncoder::urlEncode(c.input), c.expected) << c.input.toHex().constData();
}

} // namespace
