#include "common/TextEncryption.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

const QString Forbidden = QStringLiteral(" ='\"`,");

TEST(TextEncryption, EveryPrintablePasswordRoundTrips)
{
    // Every printable ASCII character in first, middle and last place, with odd and even lengths.
    for (int c = 0x20; c <= 0x7E; ++c) {
        const QChar ch(c);
        for (const QString& p : QStringList{QString(ch), u"a"_qs + ch, ch + u"Zz9"_qs, u"pass"_qs + ch + u"word"_qs}) {
            const QString stored = TextEncryption::EncodePassword(p);
            for (QChar f : Forbidden)
                ASSERT_FALSE(stored.contains(f))
                    << "stored form of " << p.toStdString() << " holds a forbidden character";
            for (QChar s : stored)
                ASSERT_TRUE(s.unicode() > 0x20 && s.unicode() < 0x7F);
            const auto back = TextEncryption::DecodePassword(stored);
            ASSERT_TRUE(back.has_value()) << p.toStdString();
            EXPECT_EQ(*back, p);
        }
    }
}

TEST(TextEncryption, ShapeOfTheStoredForm)
{
    EXPECT_EQ(TextEncryption::EncodePassword(u""_qs), u""_qs);
    EXPECT_EQ(TextEncryption::DecodePassword(u""_qs), std::optional<QString>(u""_qs));
    EXPECT_GE(TextEncryption::EncodePassword(u"x"_qs).size(), 4);
    const QString p = u"s3cret!"_qs;
    EXPECT_NE(TextEncryption::EncodePassword(p), p);
    EXPECT_FALSE(TextEncryption::EncodePassword(p).contains(p));
    // Distinct passwords give distinct stored forms.
    QSet<QString> seen;
    for (int c = 0x20; c <= 0x7E; ++c)
        seen.insert(TextEncryption::EncodePassword(QString(QChar(c))));
    EXPECT_EQ(seen.size(), 0x7E - 0x20 + 1);
}

TEST(TextEncryption, CharactersOutsideTheTableDecodeToOneFixedCharacter)
{
    const auto back = TextEncryption::DecodePassword(TextEncryption::EncodePassword(u"aé漢b"_qs));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), 4);
    EXPECT_EQ(back->at(0), u'a');
    EXPECT_EQ(back->at(1), back->at(2));
    EXPECT_EQ(back->at(3), u'b');
}

TEST(TextEncryption, DamagedTextIsADecodeError)
{
    const QString good = TextEncryption::EncodePassword(u"password"_qs);
    for (const QString& bad : QStringList{u"*x"_qs + good,
                                          good + u"*"_qs,
                                          good.left(good.size() - 1) + u"*z"_qs,
                                          good + u"a"_qs,
                                          u"\u3042\u3044"_qs})
        EXPECT_FALSE(TextEncryption::DecodePassword(bad).has_value()) << bad.toStdString();
}

} // namespace
