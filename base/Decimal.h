#pragma once

#include <QString>

#include <optional>

namespace velmoro {

// A decimal number: an integer mantissa of up to 96 bits and a power-of-ten scale of 0 to 28, the
// range of the Value type's "decimal". Numbers stored as "float" read back as this type.
class Decimal
{
public:
    Decimal() = default;
    static Decimal fromInteger(qint64 value);
    // Decimal text with optional sign, point and exponent ("1.25", "-3E-5"); nullopt when it is not
    // a number or exceeds the range. Digits past the 28th decimal are rounded half to even.
    static std::optional<Decimal> parse(const QString& text);
    static std::optional<Decimal> fromDouble(double value);

    double toDouble() const;
    // Plain decimal text without exponent or trailing zeros: "0.0001", "-12", "3.5".
    QString toString() const;

    bool operator==(const Decimal& other) const;

private:
    Decimal(__int128 mantissa, int scale);
    void normalize();

    __int128 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace velmoro
