/*
 * Conversions for Currency, which stores Scale (10000) raw steps per unit. parse reads decimal
 * text into 128-bit digits and scales them to four decimals, and fromDouble scales and rounds a
 * double. roundedUnits and toString turn the raw value back into whole units and text.
 * roundHalfEven is the rounding step that parse and roundedUnits share.
 */
#include "Currency.h"

#include <cmath>
#include <limits>

namespace velmoro {

namespace {

// Round value / 10^drop half to even, for non-negative value.
unsigned __int128 roundHalfEven(unsigned __int128 value, int drop)
{
    // 10^39 exceeds 2^128, so from there on the divisor cannot be formed; any 128-bit value is then
    // below half of it and rounds to zero.
    if (drop > 38)
        return 0;
    unsigned __int128 divisor = 1;
    for (int i = 0; i < drop; ++i)
        divisor *= 10;
    unsigned __int128 q = value / divisor;
    const unsigned __int128 r = value % divisor;
    const unsigned __int128 half = divisor / 2;
    // With drop 4, a value of 25000 gives q 2 and r 5000, which equals half, and even q stays 2;
    // 35000 becomes 4. With drop 0 the value comes back unchanged.
    if (drop > 0 && (r > half || (r == half && (q & 1))))
        ++q;
    return q;
}

} // namespace

std::optional<Currency> Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double scaled = value * Scale;
    // The bound sits just under 2^63 (about 9.22e18), so the integer cast cannot overflow.
    if (std::fabs(scaled) >= 9.2e18)
        return std::nullopt;
    // nearbyint follows the current rounding mode, which is round-half-to-even by default.
    return Currency(static_cast<qint64>(std::nearbyint(scaled)));
}

std::optional<Currency> Currency::parse(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    unsigned __int128 digits = 0;
    int decimals = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            // Past 2^100 the text is rejected, which keeps digits * 10 well inside 128 bits.
            if (digits > (unsigned __int128)(1) << 100)
                return std::nullopt;
            digits = digits * 10 + static_cast<unsigned>(c.unicode() - u'0');
            seenDigit = true;
            if (seenPoint)
                ++decimals;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else if (c == u',' && !seenPoint && seenDigit) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    unsigned __int128 scaled = digits;
    // "1.23456" gives 123456 with 5 decimals and rounds to 12346 raw, since r 6 > 5. "2.5" scales
    // up to 25000.
    if (decimals > 4) {
        scaled = roundHalfEven(digits, decimals - 4);
    } else {
        for (int k = decimals; k < 4; ++k)
            scaled *= 10;
    }
    // Only magnitudes up to the qint64 maximum pass, so parse never yields the qint64 minimum.
    // "-0" gives 0.
    if (scaled > static_cast<unsigned __int128>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    const qint64 raw = static_cast<qint64>(scaled);
    return Currency(negative ? -raw : raw);
}

qint64 Currency::roundedUnits() const
{
    const bool negative = m_raw < 0;
    // Negating in 128 bits gives the qint64 minimum a magnitude as well.
    const unsigned __int128 magnitude = negative ? -static_cast<__int128>(m_raw) : m_raw;
    const auto units = static_cast<qint64>(roundHalfEven(magnitude, 4));
    return negative ? -units : units;
}

QString Currency::toString() const
{
    const bool negative = m_raw < 0;
    // Subtracting from 0ULL takes the magnitude without signed overflow, even for the minimum.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(m_raw) : m_raw;
    QString text = QString::number(magnitude / Scale);
    unsigned long long fraction = magnitude % Scale;
    if (fraction) {
        // Raw 5000 pads to "5000" and chops to "5", giving "0.5". Raw 1230 pads to "1230" and
        // chops to "123", giving "0.123".
        QString decimals = QString::number(fraction).rightJustified(4, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return negative ? u'-' + text : text;
}

} // namespace velmoro
