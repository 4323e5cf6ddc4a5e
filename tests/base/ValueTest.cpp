/*
 * Checks the value types. Currency is a fixed-point amount with four decimals, Decimal is an exact
 * decimal that also reads exponents, and Value is a tagged variant that converts to and from text.
 * Table-driven cases feed text through parse or fromTypedText and compare raw numbers, printed
 * text and types. In this way they pin down round trips, half-to-even rounding and the refusal of
 * bad or out-of-range input.
 */
#include "base/Value.h"

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

TEST(Currency, ParsesAndPrintsExactly)
{
    struct
    {
        QString text;
        // raw is the amount times 10000: 500 is stored as 5000000 and -0.5 as -5000.
        qint64 raw;
        QString printed;
    } const cases[] = {
        {u"500"_qs, 5000000, u"500"_qs},
        {u"1,234,567"_qs, 12345670000, u"1234567"_qs},
        {u" -0.5 "_qs, -5000, u"-0.5"_qs},
        {u"12.3456"_qs, 123456, u"12.3456"_qs},
        {u"0.00005"_qs, 0, u"0"_qs}, // half to even: down to 0.0000
        {u"0.00015"_qs, 2, u"0.0002"_qs}, // half to even: up to 0.0002
        {u"922337203685477.5807"_qs, 9223372036854775807LL, u"922337203685477.5807"_qs},
        // More decimals than a 128-bit power of ten holds: the divisor used to wrap to zero (SIGFPE).
        {u"0."_qs + QString(140, u'0'), 0, u"0"_qs},
        {u"0."_qs + QString(42, u'0') + u"9"_qs, 0, u"0"_qs},
        {u"-0."_qs + QString(200, u'0') + u"1"_qs, 0, u"0"_qs},
        {u"0.00009999999999999999999999999999"_qs, 1, u"0.0001"_qs},
    };
    // Each case must parse; then its raw integer and its printed form are checked, and the printed
    // form drops thousands separators, surrounding spaces and trailing zeros.
    for (const auto& c : cases) {
        const auto cur = Currency::parse(c.text);
        ASSERT_TRUE(cur.has_value()) << c.text.toStdString();
        EXPECT_EQ(cur->raw(), c.raw) << c.text.toStdString();
        EXPECT_EQ(cur->toString(), c.printed) << c.text.toStdString();
    }
    // Refused inputs: empty text, letters, two points, a comma before any digit, one unit past the
    // largest raw value of 2^63-1, and exponent notation, which Currency rejects although Decimal
    // accepts it.
    for (const QString& bad : {u""_qs, u"abc"_qs, u"1.2.3"_qs, u",5"_qs, u"922337203685477.5808"_qs, u"1e3"_qs})
        EXPECT_FALSE(Currency::parse(bad).has_value()) << bad.toStdString();
}

TEST(Currency, ArithmeticIsExactWhereDoublesAreNot)
{
    // 0.1 + 0.2 is not 0.3 in binary floating point; in currency it is.
    EXPECT_EQ(*Currency::parse(u"0.1"_qs) + *Currency::parse(u"0.2"_qs), *Currency::parse(u"0.3"_qs));
    // fromYen takes whole units, so 99999999 plus 1 prints as 100000000 with no fraction.
    const Currency price = Currency::fromYen(99999999);
    EXPECT_EQ((price + Currency::fromYen(1)).toString(), u"100000000"_qs);
    EXPECT_LT(Currency::fromYen(1000), Currency::fromYen(1001));
    EXPECT_EQ((Currency::fromYen(250) * 3).toString(), u"750"_qs);
    // roundedUnits rounds half to even: 2.5 goes to 2, 3.5 to 4 and -2.5 to -2.
    EXPECT_EQ(Currency::parse(u"2.5"_qs)->roundedUnits(), 2);
    EXPECT_EQ(Currency::parse(u"3.5"_qs)->roundedUnits(), 4);
    EXPECT_EQ(Currency::parse(u"-2.5"_qs)->roundedUnits(), -2);
}

TEST(Value, TypesAndTextForms)
{
    struct
    {
        Value value;
        Value::Type type;
        // name is the lower-case type name and text is the toString form; Empty and Null both
        // print as empty text.
        QString name, text;
    } const cases[] = {
        {Value(), Value::Type::Empty, u"empty"_qs, u""_qs},
        {Value::null(), Value::Type::Null, u"null"_qs, u""_qs},
        {Value(true), Value::Type::Boolean, u"boolean"_qs, u"True"_qs},
        {Value::byte(255), Value::Type::Byte, u"byte"_qs, u"255"_qs},
        {Value::integer(-500), Value::Type::Integer, u"integer"_qs, u"-500"_qs},
        {Value(70000), Value::Type::Long, u"long"_qs, u"70000"_qs},
        {Value::single(1.5f), Value::Type::Single, u"single"_qs, u"1.5"_qs},
        {Value(0.1), Value::Type::Double, u"double"_qs, u"0.1"_qs},
        {Value(Currency::fromYen(1200)), Value::Type::Currency, u"currency"_qs, u"1200"_qs},
        {Value(*Decimal::parse(u"1.50"_qs)), Value::Type::Decimal, u"decimal"_qs, u"1.5"_qs},
        {Value(u"文字"_qs), Value::Type::String, u"string"_qs, u"文字"_qs},
        {Value(QDateTime(QDate(2006, 1, 10), QTime(9, 5, 3))),
         Value::Type::Date,
         u"date"_qs,
         u"2006/01/10 09:05:03"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << c.name.toStdString();
        EXPECT_EQ(c.value.typeName(), c.name);
        EXPECT_EQ(c.value.toString(), c.text) << c.name.toStdString();
        // Every type name reads its own text back to an equal value (where a type name exists for it).
        if (c.type != Value::Type::Date) {
            // The type name is passed upper-cased, so fromTypedText must match type names without
            // regard to case.
            EXPECT_EQ(Value::fromTypedText(c.name.toUpper(), c.text), c.value) << c.name.toStdString();
        }
    }
}

TEST(Value, TypedTextThatDoesNotConvertIsEmpty)
{
    // Text that does not convert to the named type gives Empty, not zero: 256 is too large for
    // byte, 40000 is too large for integer, and a date needs its time part.
    EXPECT_TRUE(Value::fromTypedText(u"long"_qs, u"abc"_qs).isEmpty());
    EXPECT_TRUE(Value::fromTypedText(u"byte"_qs, u"256"_qs).isEmpty());
    EXPECT_TRUE(Value::fromTypedText(u"integer"_qs, u"40000"_qs).isEmpty());
    EXPECT_TRUE(Value::fromTypedText(u"date"_qs, u"2006/01/10"_qs).isEmpty());
    // The variant type name keeps the text as a String value, and currency accepts a thousands
    // separator.
    EXPECT_EQ(Value::fromTypedText(u"variant"_qs, u"x"_qs), Value(u"x"_qs));
    EXPECT_EQ(Value::fromTypedText(u"currency"_qs, u"1,500"_qs), Value(Currency::fromYen(1500)));
}

TEST(Value, Conversions)
{
    bool ok = false;
    // toLong trims spaces and accepts a thousands separator; ok reports whether the text
    // converted.
    EXPECT_EQ(Value(u" 1,500 "_qs).toLong(&ok), 1500);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Value(2.5).toLong(), 2); // half to even
    EXPECT_EQ(Value(u"x"_qs).toLong(&ok), 0);
    EXPECT_FALSE(ok);
    // 9999999999 does not fit a long, so ok turns false.
    Value(u"9999999999"_qs).toLong(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Value(u"123.45"_qs).toCurrency(), *Currency::parse(u"123.45"_qs));
    EXPECT_EQ(Value(Currency::fromYen(7)).toLong(), 7);
    // Text converts to bool by its content: "true" is true and "0" is false; a nonzero number such
    // as -1 is true.
    EXPECT_TRUE(Value(u"true"_qs).toBool());
    EXPECT_FALSE(Value(u"0"_qs).toBool());
    EXPECT_TRUE(Value(-1).toBool());
    EXPECT_EQ(Value(u"2006/01/10 12:00:00"_qs).toDateTime(), QDateTime(QDate(2006, 1, 10), QTime(12, 0)));
    // Same content of different types is not equal: the data bag tells "500" from 500.
    EXPECT_FALSE(Value(500) == Value(u"500"_qs));
}

TEST(Decimal, ParsesExponentsAndRounds)
{
    // Exponents are applied and the result is printed without one: 1E-5 becomes 0.00001 and
    // -2.50e2 becomes -250.
    EXPECT_EQ(Decimal::parse(u"1E-5"_qs)->toString(), u"0.00001"_qs);
    EXPECT_EQ(Decimal::parse(u"-2.50e2"_qs)->toString(), u"-250"_qs);
    EXPECT_EQ(Decimal::parse(u"0.1"_qs)->toDouble(), 0.1);
    EXPECT_FALSE(Decimal::parse(u"1e40"_qs).has_value());
    EXPECT_FALSE(Decimal::parse(u"x"_qs).has_value());
}

// At most 28 decimals are kept: 6e-29 rounds up to 1e-28, 5e-29 rounds half to even down to 0, and
// leading zeros in the integer part do not count against the digit limit.
TEST(Decimal, ExtremeExponentsAndDigitCounts)
{
    struct
    {
        QString text;
        std::optional<QString> value; // nullopt: refused
    } const cases[] = {
        // The scale used to overflow an int on the most negative exponent.
        {u"1e-2147483648"_qs, u"0"_qs},
        // This asked for 2^31 zeros of padding before finding the number too large.
        {u"1e2147483647"_qs, std::nullopt},
        {u"0e2147483647"_qs, u"0"_qs},
        {u"1e28"_qs, u"10000000000000000000000000000"_qs},
        {u"1e29"_qs, std::nullopt},
        {u"1e-28"_qs, u"0.0000000000000000000000000001"_qs},
        {u"6e-29"_qs, u"0.0000000000000000000000000001"_qs}, // the 29th decimal still rounds
        {u"5e-29"_qs, u"0"_qs}, // half to even
        {u"4e-29"_qs, u"0"_qs},
        {u"1e-400"_qs, u"0"_qs},
        // Too many digits to keep after rounding would overflow the 128-bit accumulator.
        {QString(45, u'9') + u"e-29"_qs, std::nullopt},
        {QString(100000, u'0') + u"1.5"_qs, u"1.5"_qs},
    };
    for (const auto& c : cases) {
        const auto d = Decimal::parse(c.text);
        // Acceptance or refusal must match first, and only accepted values are compared as text;
        // the text in messages is cut to 60 characters because one case is 100002 characters long.
        ASSERT_EQ(d.has_value(), c.value.has_value()) << c.text.left(60).toStdString();
        if (d)
            EXPECT_EQ(d->toString(), *c.value) << c.text.left(60).toStdString();
    }
}

} // namespace
