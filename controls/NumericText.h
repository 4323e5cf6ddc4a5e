#pragma once

#include <QString>

#include <optional>

namespace velmoro {

// Decimal text arithmetic for the number boxes. Values stay decimal text ("-12.5") so that scaling by
// powers of ten and cutting decimals are exact; comparisons go through double, which holds the 15
// digits a box allows.
class NumericText
{
public:
    // Plain text of a number ("1,234.50", " 12 ", "1.2E3" read as 1200), or nullopt when it is not one.
    static std::optional<QString> normalize(const QString& text);
    // The number times 10^places (negative places divide).
    static QString shift(const QString& plain, int places);
    // Places by which display mode 0..6 shifts the value (1..3 multiply, 4..6 divide); nullopt otherwise.
    static std::optional<int> modeShift(int mode);
    // Cut to `decimals` places: surplus decimals are dropped; a negative number whose first dropped digit
    // is not 0 moves its last kept place one unit away from zero.
    static QString cut(const QString& plain, int decimals);
    // "#,##0" (grouped) or "0", with `decimals` places when above 0.
    static QString format(const QString& plain, int decimals, bool grouped);
    static double toDouble(const QString& plain);
    // Digits before the point, ignoring sign and separators.
    static int integerDigits(const QString& text);
    static int decimalDigits(const QString& text);
    // Full-width forms as a Japanese input method types them ("１５００", "－", "．") in their ASCII form;
    // everything else unchanged.
    static QString halfWidth(const QString& text);
};

} // namespace velmoro
