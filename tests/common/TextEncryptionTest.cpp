/*
 * Tests the password encoding used for stored settings. The stored form may only hold printable
 * ASCII other than space and the listed forbidden characters. It must round-trip any text, from
 * single characters to surrogate pairs. ASCII passwords must keep their stored forms, and damaged
 * stored text must decode to no value rather than a wrong password.
 */
#include "common/TextEncryption.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Characters that must never appear in a stored form: space, equals sign, both quote marks,
// backtick and comma.
const QString Forbidden = QStringLiteral(" ='\"`,");

TEST(TextEncryption, EveryPrintablePasswordRoundTrips)
{
    // Every printable ASCII character in first, middle and last place, with odd and even lengths.
    for (int c = 0x20; c <= 0x7E; ++c) {
        const QChar ch(c);
        // Each character is tried alone, at the end, at the start and in the middle, giving
        // lengths 1, 2, 4 and 9.
        for (const QString& p : QStringList{QString(ch), u"a"_qs + ch, ch + u"Zz9"_qs, u"pass"_qs + ch + u"word"_qs}) {
            const QString stored = TextEncryption::encodePassword(p);
            for (QChar f : Forbidden)
                ASSERT_FALSE(stored.contains(f))
                    << "stored form of " << p.toStdString() << " holds a forbidden character";
            // Together with the forbidden list, this keeps every stored character within 0x21 to
            // 0x7E.
            for (QChar s : stored)
                ASSERT_TRUE(s.unicode() > 0x20 && s.unicode() < 0x7F);
            const auto back = TextEncryption::decodePassword(stored);
            ASSERT_TRUE(back.has_value()) << p.toStdString();
            EXPECT_EQ(*back, p);
        }
    }
}

TEST(TextEncryption, ShapeOfTheStoredForm)
{
    // An empty password is stored as empty and decodes to an empty value, not to a decode error.
    EXPECT_EQ(TextEncryption::encodePassword(u""_qs), u""_qs);
    EXPECT_EQ(TextEncryption::decodePassword(u""_qs), std::optional<QString>(u""_qs));
    // Even a one-character password takes at least four stored characters.
    EXPECT_GE(TextEncryption::encodePassword(u"x"_qs).size(), 4);
    const QString p = u"s3cret!"_qs;
    EXPECT_NE(TextEncryption::encodePassword(p), p);
    EXPECT_FALSE(TextEncryption::encodePassword(p).contains(p));
    // Distinct passwords give distinct stored forms.
    QSet<QString> seen;
    for (int c = 0x20; c <= 0x7E; ++c)
        seen.insert(TextEncryption::encodePassword(QString(QChar(c))));
    // All 95 printable single characters must give 95 different stored forms.
    EXPECT_EQ(seen.size(), 0x7E - 0x20 + 1);
}

// Passwords outside ASCII are kept exactly: never stored as a placeholder and read back as "?".
TEST(TextEncryption, AnyTextRoundTrips)
{
    // Covers two-byte and full-width letters, a surrogate pair, tab, DEL, a C0 code and U+FFFF.
    const QString cases[] = {
        u"aé漢b"_qs,
        u"パスワード"_qs,
        u"ｐａｓｓ１"_qs,
        u"😀x"_qs, // a surrogate pair
        u"tab\there"_qs,
        QString(QChar(0xFFFF)) + QChar(0x7F) + QChar(0x1F),
        u"~~~"_qs,
    };
    for (const QString& p : cases) {
        const QString stored = TextEncryption::encodePassword(p);
        for (QChar f : Forbidden)
            EXPECT_FALSE(stored.contains(f)) << p.toStdString();
        for (QChar c : stored)
            EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F) << p.toStdString();
        EXPECT_EQ(TextEncryption::decodePassword(stored), std::optional<QString>(p)) << p.toStdString();
    }
    EXPECT_NE(TextEncryption::encodePassword(u"漢"_qs), TextEncryption::encodePassword(u"字"_qs));
}

// Settings files written before keep working: ASCII passwords have exactly the stored form they had.
TEST(TextEncryption, StoredFormsOfAsciiPasswordsAreUnchanged)
{
    const struct
    {
        QString clear;
        QString stored;
    } cases[] = {
        {u"password"_qs, u"ZmN5{3k?g$+\\C*siKqsF.~u^i"_qs},
        {u"Pa ss=w'o\"r`d,*"_qs, u"*dB>E{3*c2&e+\\k?gk_<C*si**9(5\\e1J*cF.~?F*stiHH($&tZE"_qs},
        {u"x"_qs, u"h0RM"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextEncryption::encodePassword(c.clear), c.stored) << c.clear.toStdString();
        EXPECT_EQ(TextEncryption::decodePassword(c.stored), std::optional<QString>(c.clear)) << c.clear.toStdString();
    }
}

TEST(TextEncryption, DamagedTextIsADecodeError)
{
    const QString good = TextEncryption::encodePassword(u"password"_qs);
    // Extra leading or trailing text, a changed last character, non-ASCII input and a form holding
    // a placeholder must all be rejected.
    for (const QString& bad : QStringList{u"*x"_qs + good,
                                          good + u"*"_qs,
                                          good.left(good.size() - 1) + u"*z"_qs,
                                          good + u"a"_qs,
                                          u"\u3042\u3044"_qs,
                                          // "aéb" as once stored, with a placeholder for the é
                                          u"c8/o~*s**Hv)"_qs})
        EXPECT_FALSE(TextEncryption::decodePassword(bad).has_value()) << bad.toStdString();
}

} // namespace
