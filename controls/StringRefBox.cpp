/*
 * Shows a reference value in a locked box, wrapped in a prefix and suffix when the value is not
 * empty. m_value keeps the bare value, so changing either affix shows it again with the new one.
 */
#include "StringRefBox.h"

#include "controls/ControlColor.h"

#include <QLineEdit>

namespace velmoro {

StringRefBox::StringRefBox(QWidget* parent)
    : InputBoxBase(parent)
{
    setGdLocked(true);
    setGdForeColor(ControlColor::WindowText);
    setGdBackColor(ControlColor::ButtonFace);
}

void StringRefBox::setGdPreText(const QString& text)
{
    m_preText = text;
    setValue(m_value);
}

void StringRefBox::setGdAfterText(const QString& text)
{
    m_afterText = text;
    setValue(m_value);
}

void StringRefBox::setValue(const QString& value)
{
    m_value = value;
    // An empty value shows nothing, never the affixes alone.
    textField()->setText(value.isEmpty() ? value : m_preText + value + m_afterText);
    // Putting the cursor at 0 keeps the start of a long text in view.
    textField()->setCursorPosition(0);
}

// Shows the value bare, but a later affix change redisplays it with the affixes.
void StringRefBox::SetValueWithoutAddString(const QString& value)
{
    m_value = value;
    textField()->setText(value);
    textField()->setCursorPosition(0);
}

} // namespace velmoro
