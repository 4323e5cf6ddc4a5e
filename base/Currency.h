#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace velmoro {

// Fixed point with four decimals in 64 bits. Prices decide bids, so every operation here is exact
// integer arithmetic; doubles only enter through an explicit, rounded conversion.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 raw) { return Currency(raw); }
    static constexpr Currency fromYen(qint64 whole) { return Currency(whole * Scale); }
    // Rounds half to even at the fourth decimal; nullopt when out of range or not finite.
    static std::optional<Currency> fromDouble(double value);
    // Decimal text: optional sign, digits with optional "," grouping, optional "." and up to any number
    // of decimals (rounded half to even at the fourth), surrounding blanks allowed.
    static std::optional<Currency> parse(const QString& text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / Scale; }
    // Whole units, rounded half to even (as a conversion to an integer type rounds).
    qint64 roundedUnits() const;
    // Shortest exact text: "1234", "-0.5", "12.3456".
    QString toString() const;

    constexpr Currency operator+(Currency other) const { return Currency(m_raw + other.m_raw); }
    constexpr Currency operator-(Currency other) const { return Currency(m_raw - other.m_raw); }
    constexpr Currency operator*(qint64 factor) const { return Currency(m_raw * factor); }
    constexpr Currency operator-() const { return Currency(-m_raw); }
    // Sum, or nullopt when it leaves the 64-bit range; amounts that decide a bid are added this way.
    constexpr std::optional<Currency> checkedAdd(Currency other) const
    {
        qint64 sum = 0;
        if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
            return std::nullopt;
        return Currency(sum);
    }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(qint64 raw)
        : m_raw(raw)
    {
    }
    qint64 m_raw = 0;
};

} // namespace velmoro
