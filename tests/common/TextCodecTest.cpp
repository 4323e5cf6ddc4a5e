#include "common/TextCodec.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

TEST(TextCodec, Cp932RoundTripsJapaneseAndMicrosoftMappings)
{
    // The wave dash and the NEC circled digit are where code page 932 differs from plain Shift_JIS.
    const QString text = u"設定価格　①～－ｶﾅabc"_qs;
    const QByteArray bytes = TextCodec::toCp932(text);
    EXPECT_EQ(bytes.left(4), QByteArray("\x90\xdd\x92\xe8", 4));
    EXPECT_TRUE(bytes.contains(QByteArray("\x81\x60", 2))); // U+FF5E
    EXPECT_TRUE(bytes.contains(QByteArray("\x87\x40", 2))); // ①
    EXPECT_EQ(TextCodec::fromCp932(bytes), text);
}

TEST(TextCodec, UnencodableCharactersBecomeOneQuestionMarkEach)
{
    EXPECT_EQ(TextCodec::toCp932(u"a😀b\u0101c"_qs), QByteArray("a?b?c"));
    // A lone surrogate is not a character either.
    EXPECT_EQ(TextCodec::toCp932(QString(QChar(0xD800)) + u"x"), QByteArray("?x"));
}

TEST(TextCodec, InvalidBytesDecodeToReplacementCharacters)
{
    const QByteArray bad("a\x81\x20" "b\xa0\xfd", 6);
    EXPECT_FALSE(TextCodec::isValid(bad, TextCodec::Charset::Cp932));
    const QString decoded = TextCodec::fromCp932(bad);
    EXPECT_TRUE(decoded.startsWith(u'a'));
    EXPECT_TRUE(decoded.contains(u'b'));
    EXPECT_TRUE(decoded.contains(QChar(0xFFFD)));
    // A lead byte cut off at the end.
    EXPECT_EQ(TextCodec::fromCp932(QByteArray("x\x82", 2)), u"x\uFFFD"_qs);
}

TEST(TextCodec, EucJpAndUtf8)
{
    const QString text = u"入札を受け付けました"_qs;
    const QByteArray euc = TextCodec::encode(text, TextCodec::Charset::EucJp);
    EXPECT_EQ(euc.left(2), QByteArray("\xc6\xfe", 2));
    EXPECT_EQ(TextCodec::decode(euc, TextCodec::Charset::EucJp), text);
    EXPECT_EQ(TextCodec::decode(text.toUtf8(), TextCodec::Charset::Utf8), text);
}

} // namespace
