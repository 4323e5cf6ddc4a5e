/*
 * Edits a number held as normalized decimal text in m_value, with nullopt for null. Each printable
 * key goes through typedKey and its typed helpers, which check the candidate text against the
 * digit limits and the maximum before applyTyped writes text and value together; editedText trims
 * other text changes to the same limits. The shown text is the value shifted by the display mode
 * (shownText), and valueOfText shifts typed text back. narrowLimits keeps m_max and m_min within
 * what the digit counts can show, and each setter ends in refresh, which runs setValue again so
 * the value is clamped to the range and redrawn.
 */
#include "NumericInputBox.h"

#include "controls/ControlColor.h"
#include "controls/NumericText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace velmoro {

namespace {

// left compares the field against these dashes to tell a null that was passed over from a typed
// value.
const QString NullText = QStringLiteral("-----");

// Text a user may be halfway through typing; valueOfText counts it as 0.
bool isPartial(const QString& text)
{
    return text.isEmpty() || text == u"-" || text == u"." || text == u"-.";
}

Value decimalValue(const QString& plain)
{
    const std::optional<Decimal> d = Decimal::parse(plain);
    // Unparsable text becomes a default Decimal, not null.
    return d ? Value(*d) : Value(Decimal());
}

} // namespace

NumericInputBox::NumericInputBox(QWidget* parent)
    : InputBoxBase(parent)
{
    setGdTextAlign(1);
    refresh();
}

Value NumericInputBox::gdMaxLimit() const
{
    return decimalValue(m_max);
}

Value NumericInputBox::gdMinLimit() const
{
    return decimalValue(m_min);
}

Value NumericInputBox::value() const
{
    return m_value ? decimalValue(*m_value) : Value::null();
}

QString NumericInputBox::shownText(const QString& plain, bool grouped) const
{
    const std::optional<int> places = NumericText::modeShift(m_dispMode);
    // A display mode without a shift shows "0", as in NumberDisplay.
    if (!places)
        return QStringLiteral("0");
    const QString scaled = NumericText::cut(NumericText::shift(plain, *places), m_decLength);
    return NumericText::format(scaled, m_decLength, grouped);
}

std::optional<QString> NumericInputBox::valueOfText(const QString& text) const
{
    if (isPartial(text))
        return QStringLiteral("0");
    const std::optional<QString> plain = NumericText::normalize(text);
    if (!plain)
        return std::nullopt;
    // The shift runs the other way from shownText; a mode without a shift counts as zero places.
    return NumericText::shift(*plain, -NumericText::modeShift(m_dispMode).value_or(0));
}

// A value outside the range is refused and replaced by the limit: with a maximum of 99999, 123456
// is stored and shown as 99999.
void NumericInputBox::setValue(const Value& value)
{
    if (value.isNull()) {
        m_value.reset();
        textField()->setText(NullText);
        return;
    }
    QString plain = NumericText::normalize(value.toString()).value_or(QStringLiteral("0"));
    const double number = NumericText::toDouble(plain);
    if (number > NumericText::toDouble(m_max)) {
        refuse("above the maximum");
        plain = m_max;
    } else if (number < NumericText::toDouble(m_min)) {
        refuse("below the minimum");
        plain = m_min;
    }
    m_value = plain;
    textField()->setText(shownText(plain, m_commaDisplay));
}

void NumericInputBox::refresh()
{
    // Re-running setValue applies changed limits and formats to the current value, clamping it if
    // the range has moved past it.
    if (m_value)
        setValue(decimalValue(*m_value));
    else
        setValue(Value::null());
}

void NumericInputBox::narrowLimits()
{
    // The widest value the digits can show, before scaling: 5 integer and 2 decimal digits give
    // "99999.99", and 0 integer digits give "0" or "0.99".
    QString nines = QString(m_intLength, u'9');
    if (nines.isEmpty())
        nines = QStringLiteral("0");
    if (m_decLength > 0)
        nines += u'.' + QString(m_decLength, u'9');
    const QString widest = NumericText::shift(nines, -NumericText::modeShift(m_dispMode).value_or(0));
    // This only lowers m_max and raises m_min; raising the digit counts later does not widen them
    // again.
    if (NumericText::toDouble(m_max) > NumericText::toDouble(widest))
        m_max = widest;
    // Without minus input the floor is 0, so a negative minimum is raised to 0.
    const QString floor = m_minusAllowed ? NumericText::shift(u'-' + widest, 0) : QStringLiteral("0");
    if (NumericText::toDouble(m_min) < NumericText::toDouble(floor))
        m_min = floor;
}

void NumericInputBox::setGdIntPartLength(int digits)
{
    setDigits(m_intLength, m_decLength, digits);
}

void NumericInputBox::setGdDecPartLength(int digits)
{
    setDigits(m_decLength, m_intLength, digits);
}

// Integer and decimal digits together stay within the 15 a double holds exactly.
void NumericInputBox::setDigits(int& part, int otherPart, int digits)
{
    digits = std::clamp(digits, 0, 255);
    // With 12 integer digits, asking for 5 decimal digits is refused and gives 3.
    if (digits + otherPart > 15) {
        refuse("more than 15 digits");
        digits = 15 - otherPart;
    }
    part = digits;
    narrowLimits();
    refresh();
}

void NumericInputBox::setGdMinusInputAllow(bool allowed)
{
    m_minusAllowed = allowed;
    // A negative value is set to 0 before the limits narrow, so refresh does not have to clamp it.
    if (!allowed && m_value && NumericText::toDouble(*m_value) < 0)
        m_value = QStringLiteral("0");
    narrowLimits();
    refresh();
}

void NumericInputBox::setGdCommaDisplay(bool grouped)
{
    m_commaDisplay = grouped;
    refresh();
}

void NumericInputBox::setGdDispMode(int mode)
{
    m_dispMode = mode;
    narrowLimits();
    refresh();
}

void NumericInputBox::setGdMaxLimit(const Value& limit)
{
    QString plain = NumericText::normalize(limit.toString()).value_or(QStringLiteral("0"));
    // A maximum below the minimum is refused and set to the minimum, so the maximum never ends
    // below it.
    if (NumericText::toDouble(plain) < NumericText::toDouble(m_min)) {
        refuse("maximum below the minimum");
        plain = m_min;
    }
    m_max = plain;
    narrowLimits();
    refresh();
}

void NumericInputBox::setGdMinLimit(const Value& limit)
{
    QString plain = NumericText::normalize(limit.toString()).value_or(QStringLiteral("0"));
    // The minimum is likewise held at or below the maximum.
    if (NumericText::toDouble(plain) > NumericText::toDouble(m_max)) {
        refuse("minimum above the maximum");
        plain = m_max;
    }
    m_min = plain;
    narrowLimits();
    refresh();
}

int NumericInputBox::allowedLength(const QString& text) const
{
    const int separators = static_cast<int>(text.count(u','));
    // With 5 integer and 2 decimal digits, minus allowed, and "12,345.67", this gives 5 + 3 + 1 +
    // 1 + 1 = 11.
    return m_intLength + (m_decLength > 0 ? 1 + m_decLength : 0) + (m_minusAllowed ? 1 : 0) + separators
        + (separators > 0 ? 1 : 0);
}

void NumericInputBox::entered()
{
    // Kept so left and changedSinceEntry can tell whether editing changed the value.
    m_entryValue = m_value;
    QLineEdit* field = textField();
    if (!m_value) {
        refuse("null value");
        return;
    }
    // Editing shows the value without grouping; an editable 0 is cleared so the first digit typed
    // starts a new number.
    QString text = shownText(*m_value, false);
    if (!gdLocked() && gdEnabled() && text == u"0")
        text.clear();
    field->setText(text);
    // Only behaviour 0 selects the text on entry.
    if (gdEnterFieldBehavior() == 0)
        selectForEntry();
}

void NumericInputBox::left()
{
    QString text = textField()->text();
    if (!m_value && text == NullText)
        return; // passed through without typing: stays null
    const QString sign = text.startsWith(u'-') ? QStringLiteral("-") : QString();
    // Digits typed past the integer length without a point get one inserted: with 3 integer and 2
    // decimal digits, "12345" becomes "123.45" and "-12345" becomes "-123.45".
    if (m_decLength > 0 && !text.contains(u'.') && NumericText::integerDigits(text) > m_intLength)
        text.insert(sign.size() + m_intLength, u'.');
    // Text that is not a number is refused unless it is partial; both cases end as 0.
    if (!NumericText::normalize(text)) {
        if (!isPartial(text))
            refuse("not a number");
        text.clear();
    }
    if (text.isEmpty())
        text = QStringLiteral("0");
    // setValue clamps to both limits, so the minimum, not checked while typing, is applied here.
    setValue(decimalValue(valueOfText(text).value_or(QStringLiteral("0"))));
    // updatedByUser is sent only when the stored text differs from the text held at entry,
    // including a change to or from null.
    if (m_value != m_entryValue)
        Q_EMIT updatedByUser();
}

void NumericInputBox::commitByKey()
{
    // The value is clamped and formatted before the signal; entered then shows the editing text
    // again and records the committed value as the new entry value.
    refresh();
    Q_EMIT updatedByUser();
    entered();
    updateTextColor();
}

void NumericInputBox::applyTyped(const QString& text, int cursor)
{
    textField()->setText(text);
    textField()->setCursorPosition(cursor);
    // The value follows the text directly with no range check; the range is applied by setValue.
    m_value = valueOfText(text).value_or(QStringLiteral("0"));
}

bool NumericInputBox::typedKey(QKeyEvent* event)
{
    // Full-width characters are converted first, so a full-width digit or point is handled like
    // its ASCII form.
    const QChar c = NumericText::halfWidth(event->text()).at(0);
    if (c == u'\b')
        return typedBackspace();
    // Other control characters are left to the default key handling.
    if (c.unicode() < 0x20)
        return false;
    // With no integer digits every printable key is refused, point and minus included.
    if (m_intLength == 0) {
        refuse("no digits allowed");
        return true;
    }
    if (textField()->text() == NullText)
        textField()->clear(); // the first key clears the dashes
    // Only ASCII digits pass; isDigit alone would also accept digits from other scripts.
    if (c.isDigit() && c.unicode() < 0x80)
        return typedDigit(c);
    if (c == u'.' && m_decLength > 0)
        return typedPoint();
    if (c == u'-' && m_minusAllowed)
        return typedMinus();
    refuse("character not allowed");
    return true;
}

bool NumericInputBox::typedMinus()
{
    QLineEdit* field = textField();
    QString text = field->text();
    const int cursor = field->cursorPosition();
    // Minus toggles the sign anywhere in the text, and the cursor moves with it so it stays on the
    // same character.
    if (text.startsWith(u'-'))
        applyTyped(text.mid(1), std::max(0, cursor - 1));
    else
        applyTyped(u'-' + text, cursor + 1);
    return true;
}

bool NumericInputBox::typedPoint()
{
    QLineEdit* field = textField();
    const QString text = field->text();
    const int point = static_cast<int>(text.indexOf(u'.'));
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const int end = start + static_cast<int>(field->selectedText().size());
    // A second point is refused unless the existing one is inside the selection being replaced.
    // With the cursor right before the point, the point is stepped over instead: in "12.34" with
    // the cursor at 2, the selection runs from 5 back to 3, selecting "34".
    if (point >= 0 && !(point >= start && point < end)) {
        if (!field->hasSelectedText() && field->cursorPosition() == point)
            field->setSelection(static_cast<int>(text.size()), point + 1 - static_cast<int>(text.size()));
        else
            refuse("second point");
        return true;
    }
    applyTyped(text.left(start) + u'.' + text.mid(end), start + 1);
    return true;
}

bool NumericInputBox::typedDigit(QChar digit)
{
    QLineEdit* field = textField();
    const QString text = field->text();
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const int end = start + static_cast<int>(field->selectedText().size());
    const int signLength = text.startsWith(u'-') ? 1 : 0;
    QString candidate = text.left(start) + digit + text.mid(end);
    int cursor = start + 1;
    const QString integer = text.mid(signLength).section(u'.', 0, 0);
    // "0" with the cursor after it and 5 typed gives "5"; "-0.5" with the cursor at 2 and 3 typed
    // gives "-3.5" with the cursor after the 3.
    if (start == end && integer == u"0" && start == signLength + 1) {
        // A digit right after a lone leading zero takes its place.
        candidate = text.left(signLength) + digit + text.mid(signLength + 1);
        cursor = start;
    } else if (digit == u'0' && start == signLength && !candidate.mid(signLength + 1).section(u'.', 0, 0).isEmpty()) {
        refuse("leading zero");
        return true;
    }
    if (NumericText::integerDigits(candidate) > m_intLength) {
        refuse("too many integer digits");
        return true;
    }
    if (NumericText::decimalDigits(candidate) > m_decLength) {
        refuse("too many decimal digits");
        return true;
    }
    const std::optional<QString> wouldBe = valueOfText(candidate);
    // Only the maximum is checked while typing, so a number on its way up to the minimum can still
    // be typed.
    if (wouldBe && NumericText::toDouble(*wouldBe) > NumericText::toDouble(m_max)) {
        refuse("above the maximum");
        return true;
    }
    applyTyped(candidate, cursor);
    return true;
}

bool NumericInputBox::typedBackspace()
{
    QLineEdit* field = textField();
    const QString text = field->text();
    QString rest;
    // Deleting only the point would join the decimals to the integer part, so the point and
    // everything after it go: "123.45" with the cursor at 4 becomes "123".
    if (field->hasSelectedText() && field->selectedText().contains(u'.'))
        rest = text.left(field->selectionStart());
    else if (!field->hasSelectedText() && field->cursorPosition() > 0 && text.at(field->cursorPosition() - 1) == u'.')
        rest = text.left(field->cursorPosition() - 1);
    else
        return false; // an ordinary Backspace; the change passes the edit rules
    if (rest.startsWith(u'+'))
        rest.remove(0, 1);
    // What remains is cut to the integer length, plus one place for a sign.
    rest = rest.left(m_intLength + (rest.startsWith(u'-') ? 1 : 0));
    applyTyped(rest, static_cast<int>(rest.size()));
    return true;
}

void NumericInputBox::editedText(const QString& previous)
{
    QLineEdit* field = textField();
    QString text = NumericText::halfWidth(field->text());
    // Leading zeros before further integer digits go ("007" -> "7", "-05" -> "-5").
    const int signLength = text.startsWith(u'-') ? 1 : 0;
    // "007" becomes "7" and "-05" becomes "-5"; "0.5" keeps its zero because a point follows it.
    while (text.size() > signLength + 1 && text.at(signLength) == u'0' && text.at(signLength + 1).isDigit())
        text.remove(signLength, 1);
    if (!isPartial(text) && !NumericText::normalize(text)) {
        // Pasted or dropped text that is no number: keep what the user had.
        refuse("pasted text is not a number");
        // The dashes of a null are restored as empty text.
        field->setText(previous == NullText ? QString() : previous);
        return;
    }
    if (!m_minusAllowed && text.startsWith(u'-')) {
        refuse("negative numbers not allowed");
        field->setText(previous);
        return;
    }
    // The length is cut first and the decimals after: with 2 decimal digits, "1.2345" loses 2
    // characters and becomes "1.23".
    text = text.left(allowedLength(text));
    // The digit limits hold for pasted text too: surplus integer digits beyond what a point can rescue
    // on leaving are cut off.
    if (text.contains(u'.') && NumericText::decimalDigits(text) > m_decLength)
        text.chop(NumericText::decimalDigits(text) - m_decLength);
    // setText moves the cursor to the end, so it runs only when trimming changed the text.
    if (text != field->text())
        field->setText(text);
    // As with typed keys, the range is not checked here; setValue applies it later.
    m_value = valueOfText(text).value_or(QStringLiteral("0"));
}

} // namespace velmoro
