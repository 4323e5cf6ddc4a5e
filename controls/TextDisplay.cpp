/*
 * Displays a locked value with an optional prefix and suffix around it, keeping the bare value in
 * m_value so each affix setter can show it again.
 */
#include "TextDisplay.h"

#include "controls/ControlColor.h"

#include <QLineEdit>

namespace velmoro {

TextDisplay::TextDisplay(QWidget* parent)
    : InputBoxBase(parent)
{
    setGdLocked(true);
    setGdForeColor(ControlColor::WindowText);
    setGdBackColor(ControlColor::ButtonFace);
}

void TextDisplay::setGdPreText(const QString& text)
{
    m_preText = text;
    setValue(m_value);
}

void TextDisplay::setGdAfterText(const QString& text)
{
    m_afterText = text;
    setValue(m_value);
}

void TextDisplay::setValue(const QString& value)
{
    m_value = value;
    // With an empty value the field stays empty rather than showing just the prefix and suffix.
    textField()->setText(value.isEmpty() ? value : m_preText + value + m_afterText);
    // Putting the cursor at 0 keeps the start of a long text visible.
    textField()->setCursorPosition(0);
}

// Skips the affixes for now; setting either affix afterwards adds them back.
void TextDisplay::setValueWithoutAddString(const QString& value)
{
    m_value = value;
    textField()->setText(value);
    textField()->setCursorPosition(0);
}

} // namespace velmoro
