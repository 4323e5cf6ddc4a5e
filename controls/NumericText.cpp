/*
 * Does exact arithmetic on numbers held as decimal text. split breaks plain text into a sign,
 * integer digits without leading zeros and fraction digits without trailing zeros. join turns
 * those parts back into one canonical spelling: "0" for an empty integer part, no point for an
 * empty fraction, and no sign on zero. normalize, shift and cut all finish through join, so equal
 * values come out as equal strings. format pads and groups for display instead, and halfWidth and
 * the digit counters work on raw typed text.
 */
#include "NumericText.h"

#include "base/Decimal.h"

namespace velmoro {

namespace {

// A number as a sign and two digit strings; an empty integer and an empty fraction together mean
// zero.
struct Parts
{
    bool negative = false;
    QString integer; // without leading zeros, "" for zero
    QString fraction; // without trailing zeros
};

// Expects plain text: an optional leading '-', digits and at most one '.'; nothing is checked.
// Example: "-007.500" gives negative, "7", "5", and "0.0" gives "", "".
Parts split(const QString& plain)
{
    Parts p;
    QString s = plain;
    if (s.startsWith(u'-')) {
        p.negative = true;
        s.remove(0, 1);
    }
    const qsizetype point = s.indexOf(u'.');
    p.integer = point < 0 ? s : s.left(point);
    p.fraction = point < 0 ? QString() : s.mid(point + 1);
    while (p.integer.startsWith(u'0'))
        p.integer.remove(0, 1);
    while (p.fraction.endsWith(u'0'))
        p.fraction.chop(1);
    return p;
}

QString join(const Parts& p)
{
    // An integer part emptied by split shows as "0", so "0.5" does not lose its leading zero.
    const QString integer = p.integer.isEmpty() ? QStringLiteral("0") : p.integer;
    QString text = p.fraction.isEmpty() ? integer : integer + u'.' + p.fraction;
    // Without this check "-0.0", which splits to a negative sign and two empty strings, would come
    // back as "-0".
    const bool zero = p.integer.isEmpty() && p.fraction.isEmpty();
    return (p.negative && !zero) ? u'-' + text : text;
}

// Adds one to a string of decimal digits.
QString increment(QString digits)
{
    // Carries from the right: "199" becomes "200". When every digit is 9 the loop leaves all zeros
    // and a 1 is prefixed, so "99" becomes "100" and "" becomes "1".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

} // namespace

std::optional<QString> NumericText::normalize(const QString& text)
{
    // Commas are removed wherever they stand, so grouping is not checked; Decimal does the parsing
    // and its output is made canonical.
    QString s = text.trimmed();
    s.remove(u',');
    if (s.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> d = Decimal::parse(s);
    if (!d)
        return std::nullopt;
    return join(split(d->toString()));
}

// Moves digits across the point. "12.345" by 2 gives integer "1234", fraction "5"; "1.5" by 3 pads
// "5" to "500" for "1500"; "12.5" by -3 pads "12" to "012" for "0.0125".
QString NumericText::shift(const QString& plain, int places)
{
    Parts p = split(plain);
    if (places > 0) {
        QString moved = p.fraction.left(places);
        moved += QString(places - moved.size(), u'0');
        p.integer += moved;
        p.fraction = p.fraction.mid(places);
    } else if (places < 0) {
        const int n = -places;
        QString integer = p.integer;
        if (integer.size() < n)
            integer = QString(n - integer.size(), u'0') + integer;
        p.fraction = integer.right(n) + p.fraction;
        p.integer = integer.left(integer.size() - n);
    }
    // join then split again drops the zeros the move creates, such as the leading "0" of "0.05"
    // shifted by 1, or the fraction "00" of "100" shifted by -2.
    return join(split(join(p)));
}

std::optional<int> NumericText::modeShift(int mode)
{
    // The mode is the index into this table, so mode 5 divides by 100.
    static constexpr int shifts[] = {0, 1, 2, 3, -1, -2, -3};
    if (mode < 0 || mode > 6)
        return std::nullopt;
    return shifts[mode];
}

QString NumericText::cut(const QString& plain, int decimals)
{
    Parts p = split(plain);
    if (p.fraction.size() <= decimals)
        return join(p);
    // Only the first dropped digit decides. "-1.239" to 2 places bumps, because its first dropped
    // digit is 9: increment("123") gives "124", which is "-1.24". "1.239" just drops its digits
    // and gives "1.23".
    const QChar firstDropped = p.fraction.at(decimals);
    p.fraction = p.fraction.left(decimals);
    if (p.negative && firstDropped != u'0') {
        const QString bumped = increment(p.integer + p.fraction);
        // A carry can make bumped one digit longer: "-0.999" to 2 places gives "100", split as "1"
        // and "00", and the final join gives "-1". Taking the fraction from the right keeps
        // exactly `decimals` digits.
        p.integer = bumped.left(bumped.size() - decimals);
        p.fraction = bumped.right(decimals);
    }
    return join(split(join(p)));
}

// Surplus decimals are dropped without rounding and missing ones are padded with zeros, so "1.5"
// with 3 places shows "1.500".
QString NumericText::format(const QString& plain, int decimals, bool grouped)
{
    const Parts p = split(plain);
    QString integer = p.integer.isEmpty() ? QStringLiteral("0") : p.integer;
    if (grouped) {
        // Commas go in from the right every three digits: "1234567" takes one at 4 and one at 1,
        // giving "1,234,567"; three or fewer digits take none.
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, u',');
    }
    QString text = integer;
    if (decimals > 0)
        text += u'.' + p.fraction.left(decimals) + QString(std::max<qsizetype>(0, decimals - p.fraction.size()), u'0');
    // Zero is judged on the digits shown, so "-0.004" with 2 places reads "0.00", without a sign.
    const bool zero = p.integer.isEmpty() && p.fraction.left(decimals).isEmpty();
    return (p.negative && !zero) ? u'-' + text : text;
}

double NumericText::toDouble(const QString& plain)
{
    return plain.toDouble();
}

int NumericText::integerDigits(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    const QString integer = point < 0 ? text : text.left(point);
    int digits = 0;
    // Only digits count, so "-1,234.5" gives 4.
    for (QChar c : integer)
        digits += c.isDigit() ? 1 : 0;
    return digits;
}

int NumericText::decimalDigits(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    // Counts every character after the point as it stands, trailing zeros included: "1.50" gives
    // 2.
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

QString NumericText::halfWidth(const QString& text)
{
    QString half = text;
    for (QChar& c : half) {
        // The full-width block U+FF01..U+FF5E maps one to one onto ASCII 0x21..0x7E, so "１"
        // (U+FF11) becomes "1".
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(c.unicode() - 0xFEE0);
        else if (c.unicode() == 0x3000)
            c = u' ';
        else if (c.unicode() == 0x2212 || c.unicode() == 0x30FC) // minus sign, the long vowel mark typed for "-"
            c = u'-';
    }
    return half;
}

} // namespace velmoro
