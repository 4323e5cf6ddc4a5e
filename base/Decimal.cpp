#include "Decimal.h"

#include <QRegularExpression>

#include <cmath>

namespace velmoro {

namespace {

constexpr int MaxScale = 28;
// More digits than this exceed the mantissa (and would overflow the 128-bit accumulator).
constexpr qsizetype MaxDigits = 30;
// 2^96 - 1, the largest mantissa.
const __int128 MaxMantissa = (static_cast<__int128>(1) << 96) - 1;

} // namespace

Decimal::Decimal(__int128 mantissa, int scale)
    : m_mantissa(mantissa)
    , m_scale(scale)
{
    normalize();
}

void Decimal::normalize()
{
    while (m_scale > 0 && m_mantissa % 10 == 0) {
        m_mantissa /= 10;
        --m_scale;
    }
    if (m_mantissa == 0)
        m_scale = 0;
}

Decimal Decimal::fromInteger(qint64 value)
{
    return Decimal(value, 0);
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        negative = t.at(i++) == u'-';
    QString digits;
    qsizetype pointShift = 0;
    bool seenPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            if (seenPoint)
                ++pointShift;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits.isEmpty())
        return std::nullopt;
    int exponent = 0;
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        bool ok = false;
        exponent = t.mid(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        i = t.size();
    }
    if (i != t.size())
        return std::nullopt;
    // value = digits * 10^(exponent - pointShift); 64 bits hold the difference for any int exponent.
    // Leading zeros go in one cut: one at a time would be quadratic in a long run of them.
    qsizetype zeros = 0;
    while (zeros + 1 < digits.size() && digits.at(zeros) == u'0')
        ++zeros;
    digits.remove(0, zeros);
    qint64 scale = static_cast<qint64>(pointShift) - exponent;
    if (scale < 0) {
        if (digits != QStringLiteral("0")) {
            // More than MaxDigits digits cannot fit the mantissa: refuse before padding with zeros.
            if (digits.size() - scale > MaxDigits)
                return std::nullopt;
            digits += QString(-scale, u'0');
        }
        scale = 0;
    }
    // Round away digits beyond the largest scale, half to even.
    if (scale > MaxScale) {
        const qint64 drop = scale - MaxScale;
        // With drop equal to the digit count the first dropped digit still decides the rounding.
        if (drop > digits.size()) {
            return Decimal(0, 0);
        }
        const QString kept = digits.left(digits.size() - drop);
        if (kept.size() > MaxDigits)
            return std::nullopt;
        const QString gone = digits.right(drop);
        __int128 m = 0;
        for (QChar c : kept)
            m = m * 10 + (c.unicode() - u'0');
        const QChar first = gone.front();
        const bool restNonZero = gone.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        if (first > u'5' || (first == u'5' && (restNonZero || (m & 1))))
            ++m;
        if (m > MaxMantissa)
            return std::nullopt;
        return Decimal(negative ? -m : m, MaxScale);
    }
    if (digits.size() > MaxDigits)
        return std::nullopt;
    __int128 m = 0;
    for (QChar c : digits)
        m = m * 10 + (c.unicode() - u'0');
    if (m > MaxMantissa)
        return std::nullopt;
    return Decimal(negative ? -m : m, static_cast<int>(scale));
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return parse(QString::number(value, 'g', 15));
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

QString Decimal::toString() const
{
    const bool negative = m_mantissa < 0;
    unsigned __int128 magnitude = negative ? -m_mantissa : m_mantissa;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude);
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - m_scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

bool Decimal::operator==(const Decimal& other) const
{
    return m_mantissa == other.m_mantissa && m_scale == other.m_scale;
}

} // namespace velmoro
