/*
 * Shows a number that cannot be typed into, held as normalized decimal text, with nullopt for
 * null. Every setter stores its value and then calls refresh, which rebuilds the text: dashes for
 * null, "OVER!!" outside the range, otherwise the value shifted by the display mode, cut to the
 * decimal length and formatted with optional grouping.
 */
#include "NumberDisplay.h"

#include "controls/ControlColor.h"
#include "controls/NumericText.h"

#include <QLineEdit>

namespace velmoro {

NumberDisplay::NumberDisplay(QWidget* parent)
    : InputBoxBase(parent)
{
    setGdTextAlign(1);
    setGdLocked(true);
    setGdBackColor(ControlColor::ButtonFace);
    refresh();
}

void NumberDisplay::setGdDecPartLength(int digits)
{
    m_decLength = std::clamp(digits, 0, 15);
    refresh();
}

void NumberDisplay::setGdCommaDisplay(bool grouped)
{
    m_commaDisplay = grouped;
    refresh();
}

void NumberDisplay::setGdDispMode(int mode)
{
    m_dispMode = mode;
    refresh();
}

void NumberDisplay::setGdMaxLimit(const Value& limit)
{
    // A limit that does not normalize becomes "0".
    m_max = NumericText::normalize(limit.toString()).value_or(QStringLiteral("0"));
    refresh();
}

void NumberDisplay::setGdMinLimit(const Value& limit)
{
    m_min = NumericText::normalize(limit.toString()).value_or(QStringLiteral("0"));
    refresh();
}

Value NumberDisplay::value() const
{
    if (!m_value)
        return Value::null();
    // Text that fails to parse yields a default Decimal rather than null.
    return Value(Decimal::parse(*m_value).value_or(Decimal()));
}

void NumberDisplay::setValue(const Value& value)
{
    if (value.isNull())
        m_value.reset();
    else
        m_value = NumericText::normalize(value.toString()).value_or(QStringLiteral("0"));
    refresh();
}

void NumberDisplay::refresh()
{
    if (!m_value) {
        textField()->setText(QStringLiteral("-----"));
        return;
    }
    const double number = NumericText::toDouble(*m_value);
    // The range is compared as doubles; the stored value is left as it is and shows again once the
    // limits allow it.
    if (number > NumericText::toDouble(m_max) || number < NumericText::toDouble(m_min)) {
        textField()->setText(QStringLiteral("OVER!!"));
        return;
    }
    const std::optional<int> places = NumericText::modeShift(m_dispMode);
    // A display mode without a shift shows "0".
    if (!places) {
        textField()->setText(QStringLiteral("0"));
        return;
    }
    const QString scaled = NumericText::cut(NumericText::shift(*m_value, *places), m_decLength);
    textField()->setText(NumericText::format(scaled, m_decLength, m_commaDisplay));
}

} // namespace velmoro
