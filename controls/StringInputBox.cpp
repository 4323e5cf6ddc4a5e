/*
 * Filters the text a string box accepts. In limit mode, typed keys, pasted text and text arriving
 * in other ways are folded to half-width and checked against a set built from the added string and
 * the letter and digit flags. setGdIMEType switches input-method use and turns limit mode on for
 * type 2. setGdDisplayPattern applies one of seven presets, each turning limit mode on and setting
 * the length and the allowed set. Commit and change detection rest on the entry text kept by
 * TextInputBox.
 */
#include "StringInputBox.h"

#include "controls/NumericText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTimer>

namespace velmoro {

Q_LOGGING_CATEGORY(lcStringInput, "velmoro.controls.string")

StringInputBox::StringInputBox(QWidget* parent)
    : TextInputBox(50, parent)
{
    // Applies the default type again so the field's input-method attribute and hints match
    // m_imeType from the start.
    setGdIMEType(m_imeType);
}

void StringInputBox::setGdIMEType(int type)
{
    m_imeType = type;
    // Only type 2 turns limit mode on; any other type turns it off, even after
    // setGdLimitMode(true).
    m_limitMode = type == 2;
    // Off and disabled mean Latin input only: no composition, no Japanese input-method window.
    const bool composing = type == 0 || type == 3;
    textField()->setAttribute(Qt::WA_InputMethodEnabled, composing);
    textField()->setInputMethodHints(composing ? Qt::ImhNone : Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
}

void StringInputBox::setGdLimitMode(bool on)
{
    // Turning limit mode on also disables the input method; turning it off leaves the type as it
    // was.
    if (on)
        setGdIMEType(2);
    m_limitMode = on;
}

void StringInputBox::setGdDisplayPattern(int pattern)
{
    struct Preset
    {
        int maxLength;
        const char16_t* extra;
        bool letters;
    };
    static const Preset presets[] = {
        {10, u"-", true},
        {13, u"-()#", false},
        {14, u"-()", false},
        {8, u"-", false},
        {10, u"/", false},
        {7, u"/", false},
        {5, u"/", false},
    };
    m_displayPattern = pattern;
    // Patterns outside 1 to 7 are stored but change nothing, so pattern 0 leaves earlier limits in
    // place.
    if (pattern < 1 || pattern > 7)
        return;
    // For example, pattern 2 allows up to 13 characters made of digits and "-()#"; only pattern 1
    // also allows letters, in both cases.
    const Preset& p = presets[pattern - 1];
    setGdLimitMode(true);
    setGdMaxLength(p.maxLength);
    m_addLimitString = QString::fromUtf16(p.extra);
    m_limitNumeric = true;
    m_limitAlphaL = p.letters;
    m_limitAlphaS = p.letters;
}

QString StringInputBox::allowedCharacters() const
{
    QString set = m_addLimitString;
    if (m_limitAlphaS)
        set += QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    if (m_limitAlphaL)
        set += QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (m_limitNumeric)
        set += QStringLiteral("0123456789");
    return set;
}

bool StringInputBox::allowed(QChar c) const
{
    // Control characters below U+0020 always pass, so editing keys whose text is a control code
    // are not refused.
    return !m_limitMode || c.unicode() < 0x20 || allowedCharacters().contains(c);
}

QString StringInputBox::value() const
{
    return textField()->text();
}

void StringInputBox::setValue(const QString& text)
{
    textField()->setText(text);
    setEntryText(text);
}

bool StringInputBox::changedSinceEntry() const
{
    return textField()->text() != entryText();
}

bool StringInputBox::typedKey(QKeyEvent* event)
{
    if (m_imeType == 3 && gdTabBehavior() != 0)
        textField()->setAttribute(Qt::WA_InputMethodEnabled, true);
    // Limited boxes take letters and digits: those typed full-width by an input method count as such.
    const QString typed = m_limitMode ? NumericText::halfWidth(event->text()) : event->text();
    for (QChar c : typed) {
        if (!allowed(c)) {
            refuse("character outside the allowed set");
            // Returning true consumes the key, so a single refused character drops all of that
            // key's text.
            return true;
        }
    }
    // When folding changed nothing, the key goes on to the line edit as usual; otherwise the
    // folded text is inserted in its place and the key is consumed.
    if (typed == event->text())
        return false;
    textField()->insert(typed);
    return true;
}

QString StringInputBox::pastedText(const QString& text)
{
    if (!m_limitMode)
        return text;
    QString kept;
    for (QChar c : NumericText::halfWidth(text)) {
        if (allowed(c))
            kept += c;
    }
    // A shorter result means characters were dropped; the user is told once per paste, not once
    // per character.
    if (kept.size() != text.size()) {
        refuse("pasted characters outside the allowed set were left out");
        qCInfo(lcStringInput) << objectName() << "left out" << text.size() - kept.size() << "characters";
    }
    return kept;
}

void StringInputBox::editedText(const QString& previous)
{
    // Text that came in another way (a drop, the context menu) passes the same filter.
    const QString text = textField()->text();
    // pastedText is the filter here; outside limit mode it returns the text unchanged, so nothing
    // is rewritten.
    const QString kept = pastedText(text);
    if (kept == text)
        return;
    // The cursor moves back by the number of characters dropped: text of 6 with 2 dropped and the
    // cursor at 6 puts it at 4, and never below 0.
    const int cursor = textField()->cursorPosition() - static_cast<int>(text.size() - kept.size());
    textField()->setText(kept.left(gdMaxLength() < 0 ? kept.size() : gdMaxLength()));
    textField()->setCursorPosition(std::max(0, cursor));
    Q_UNUSED(previous);
}

void StringInputBox::commitByKey()
{
    // Reports the change, then takes the current text as the new entry text, so leaving the field
    // later does not report it a second time.
    Q_EMIT updatedByUser();
    entered();
    updateTextColor();
}

} // namespace velmoro
