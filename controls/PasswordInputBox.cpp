/*
 * Configures the text field of TextInputBox for secret entry: password echo, no context menu, no
 * drag and no input method. gdText exposes only the masked text, while value and setValue carry
 * the real text.
 */
#include "PasswordInputBox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace velmoro {

PasswordInputBox::PasswordInputBox(QWidget* parent)
    : TextInputBox(20, parent)
{
    QLineEdit* field = textField();
    field->setEchoMode(QLineEdit::Password);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setDragEnabled(false);
    // With the input method off, characters are not composed where a candidate window would show
    // them.
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    setGdPasswordChr(m_mask);
}

void PasswordInputBox::setGdPasswordChr(const QString& mask)
{
    // Only the first character of the mask is used; an empty mask falls back to "*".
    m_mask = mask.isEmpty() ? QStringLiteral("*") : mask.left(1);
    // The style property takes the mask as its Unicode code point.
    textField()->setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(m_mask.at(0).unicode()));
}

QString PasswordInputBox::gdText() const
{
    // One mask character per typed character, so only the length of the secret is revealed.
    return QString(textField()->text().size(), m_mask.at(0));
}

QString PasswordInputBox::value() const
{
    return textField()->text();
}

void PasswordInputBox::setValue(const QString& secret)
{
    textField()->setText(secret);
}

bool PasswordInputBox::shortcutKey(QKeyEvent* event)
{
    // Copy never offers the secret; cut would delete it without offering it, losing what was typed.
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut);
}

void PasswordInputBox::selectOnEntry()
{
    // Entering by keyboard selects the whole secret, so typing replaces it.
    textField()->selectAll();
}

} // namespace velmoro
