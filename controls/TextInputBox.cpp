/*
 * Keeps the length limit and the text at entry; left reports updatedByUser only when the text
 * differs from that entry text.
 */
#include "TextInputBox.h"

#include <QLineEdit>

namespace velmoro {

TextInputBox::TextInputBox(int maxLength, QWidget* parent)
    : InputBoxBase(parent)
{
    setGdMaxLength(maxLength);
}

void TextInputBox::setGdMaxLength(int length)
{
    m_maxLength = length;
    // A negative length means no limit, mapped to 32767, QLineEdit's default maximum.
    textField()->setMaxLength(length < 0 ? 32767 : length);
}

void TextInputBox::entered()
{
    m_entryText = textField()->text();
    // Behavior 0 selects the text on entry.
    if (gdEnterFieldBehavior() == 0)
        selectOnEntry();
}

void TextInputBox::left()
{
    if (textField()->text() != m_entryText)
        Q_EMIT updatedByUser();
}

} // namespace velmoro
