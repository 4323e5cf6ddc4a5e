#include "InputBoxBase.h"

#include "controls/ControlColor.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>

namespace velmoro {

Q_LOGGING_CATEGORY(lcInput, "velmoro.controls.input")

InputBoxBase::InputBoxBase(QWidget* parent)
    : FramedControl(parent)
    , m_field(new QLineEdit)
{
    m_field->setFrame(false);
    m_field->installEventFilter(this);
    setField(m_field);
    setFont(JapaneseFonts::font(JapaneseFonts::PGothic(), m_fontSize));
    connect(m_field, &QLineEdit::textEdited, this, [this]() {
        if (m_applyingRules)
            return;
        m_applyingRules = true;
        editedText(m_textBeforeEdit);
        m_applyingRules = false;
        m_textBeforeEdit = m_field->text();
        updateTextColor();
    });
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_applyingRules && !m_field->isModified())
            m_textBeforeEdit = text;
    });
    applyGeometryRules();
}

void InputBoxBase::setGdTextAlign(int align)
{
    m_textAlign = align;
    m_field->setAlignment((align == 1       ? Qt::AlignRight
                               : align == 2 ? Qt::AlignHCenter
                                            : Qt::AlignLeft)
                          | Qt::AlignVCenter);
}

void InputBoxBase::setGdFontSize(int points)
{
    m_fontSize = std::clamp(points, 1, 255);
    QFont f = font();
    f.setPointSize(m_fontSize);
    setFont(f);
    applyGeometryRules();
}

void InputBoxBase::setGdLocked(bool locked)
{
    m_locked = locked;
    m_field->setReadOnly(locked);
    // A locked field is skipped by Tab but can still be clicked to copy from.
    m_field->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
}

QString InputBoxBase::gdText() const
{
    return m_field->text();
}

QString InputBoxBase::gdSelText() const
{
    return m_field->hasSelectedText() ? m_field->selectedText() : m_lastSelection;
}

void InputBoxBase::refuse(const char* why) const
{
    QApplication::beep();
    qCInfo(lcInput) << objectName() << "refused:" << why;
}

QColor InputBoxBase::currentTextColor() const
{
    return ControlColor::toQColor(m_editedColor ? m_aForeColor : gdForeColor());
}

void InputBoxBase::updateTextColor()
{
    const bool edited = m_field->hasFocus() && m_field->cursorPosition() > 0 && changedSinceEntry();
    if (edited != m_editedColor) {
        m_editedColor = edited;
        applyColors();
    }
}

int InputBoxBase::boxHeight() const
{
    return QFontMetrics(font()).boundingRect(QStringLiteral("種")).height() + Twips::toPixels(120);
}

void InputBoxBase::applyGeometryRules()
{
    const int height = boxHeight();
    if (height > 0)
        setFixedHeight(height);
    setMinimumWidth(QFontMetrics(font()).horizontalAdvance(u'0') + Twips::toPixels(60));
}

bool InputBoxBase::typedKey(QKeyEvent*)
{
    return false;
}

void InputBoxBase::moveFocus(bool forward)
{
    // The design moves on by sending Tab; a synthetic Tab gives the same order as the user's.
    QKeyEvent tab(
        QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(m_field, &tab);
}

bool InputBoxBase::navigationKey(QKeyEvent* event)
{
    const bool noSelection = !m_field->hasSelectedText();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_tabBehavior != 0)
            moveFocus(true);
        return true; // Enter never reaches the field
    case Qt::Key_Right:
        if (m_tabBehavior != 0 && noSelection && m_field->cursorPosition() == m_field->text().size()) {
            moveFocus(true);
            return true;
        }
        return false;
    case Qt::Key_Left:
        if (m_tabBehavior != 0 && noSelection && m_field->cursorPosition() == 0) {
            moveFocus(false);
            return true;
        }
        return false;
    case Qt::Key_F5:
        commitByKey();
        return true;
    default:
        return false;
    }
}

bool InputBoxBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return FramedControl::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        if (navigationKey(key))
            return true;
        // Ctrl and Alt combinations are shortcuts (paste, undo), not typed characters; what they change
        // passes the members' edit rules.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (shortcut && shortcutKey(key))
            return true;
        if (key->matches(QKeySequence::Paste) && !m_field->isReadOnly()) {
            m_field->insert(pastedText(QGuiApplication::clipboard()->text()));
            return true;
        }
        if (!shortcut && !key->text().isEmpty() && !m_field->isReadOnly() && typedKey(key)) {
            m_textBeforeEdit = m_field->text();
            updateTextColor();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease:
        updateTextColor();
        return false;
    case QEvent::FocusIn:
        m_textBeforeEdit = m_field->text();
        entered();
        return false;
    case QEvent::FocusOut:
        m_lastSelection = m_field->selectedText();
        left();
        m_field->deselect();
        m_editedColor = false;
        applyColors();
        return false;
    default:
        return false;
    }
}

} // namespace velmoro
