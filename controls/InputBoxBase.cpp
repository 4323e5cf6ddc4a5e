/*
 * Builds the single-line input box on FramedControl: the constructor creates the QLineEdit,
 * filters its events and wires its edit signals. eventFilter is the hub. Key presses go in turn
 * through navigationKey, shortcutKey, paste handling and typedKey; focus events keep m_inside so
 * that entered and left run only for the user's own moves; drops go to takeDrop. m_textBeforeEdit
 * holds the text before the current user change and is passed to editedText, while m_applyingRules
 * keeps changes made by the member's rules from running the rules again. updateTextColor switches
 * the field to gdAForeColor while the value differs from the one at entry.
 */
#include "InputBoxBase.h"

#include "controls/ControlColor.h"
#include "controls/ControlFrame.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMimeData>
#include <QTimer>

namespace velmoro {

Q_LOGGING_CATEGORY(lcInput, "velmoro.controls.input")

namespace {
bool movedByUser(Qt::FocusReason reason)
{
    // Window activation, popups and the menu bar are not the user's moves; Tab, Backtab, clicks
    // and every other reason are.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}
} // namespace

InputBoxBase::InputBoxBase(QWidget* parent)
    : FramedControl(parent)
    , m_field(new QLineEdit)
{
    m_field->setFrame(false);
    m_field->installEventFilter(this);
    // The filter is installed before setField makes the field the focus proxy, so the field's
    // first focus events already pass through eventFilter.
    setField(m_field);
    setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), m_fontSize));
    connect(m_field, &QLineEdit::textEdited, this, [this]() {
        if (m_applyingRules)
            return;
        m_applyingRules = true;
        // After the member's rules have run, their result becomes the baseline for the next edit.
        editedText(m_textBeforeEdit);
        m_applyingRules = false;
        m_textBeforeEdit = m_field->text();
        updateTextColor();
    });
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        // textChanged also fires for programmatic text. Outside the rules and when the user has
        // not modified the field, that text becomes the new baseline.
        if (!m_applyingRules && !m_field->isModified())
            m_textBeforeEdit = text;
    });
    applyGeometryRules();
}

void InputBoxBase::setGdTextAlign(int align)
{
    m_textAlign = align;
    // 1 is right, 2 is centre and any other value is left; the text is always centred vertically.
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
    // m_lastSelection is refreshed on every focus loss, so it is empty if nothing was selected
    // then.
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
    // The edited colour needs focus, a caret past the start and the member's report of a change.
    // Colours are applied again only when this state flips.
    const bool edited = m_field->hasFocus() && m_field->cursorPosition() > 0 && changedSinceEntry();
    if (edited != m_editedColor) {
        m_editedColor = edited;
        applyColors();
    }
}

int InputBoxBase::boxHeight() const
{
    // The height of one CJK glyph plus 120 twips.
    return QFontMetrics(font()).boundingRect(QStringLiteral("種")).height() + Twips::toPixels(120, this);
}

void InputBoxBase::applyGeometryRules()
{
    const int height = boxHeight();
    if (height > 0)
        setFixedHeight(height);
    // Room for one digit plus 60 twips.
    setMinimumWidth(QFontMetrics(font()).horizontalAdvance(u'0') + Twips::toPixels(60, this));
}

int InputBoxBase::widthShowing(const QString& text) const
{
    // The line edit keeps two pixels each side of its text and one for the caret.
    constexpr int EditMargins = 2 * 2 + 1;
    const QMargins frame = ControlFrame::margins(gdSpecialEffect());
    // Example: a text advance of 40 with style 6 (margins of 3 a side) needs 40 + 5 + 3 + 3 = 51
    // pixels.
    return QFontMetrics(m_field->font()).horizontalAdvance(text) + EditMargins + frame.left() + frame.right();
}

void InputBoxBase::selectForEntry()
{
    m_field->selectAll();
    // A click places the caret after focus arrives and clears this selection, so selectAll is
    // repeated once the event loop has handled the click.
    if (m_entryReason == Qt::MouseFocusReason)
        QTimer::singleShot(0, m_field, &QLineEdit::selectAll);
}

bool InputBoxBase::typedKey(QKeyEvent*)
{
    return false;
}

bool InputBoxBase::navigationKey(QKeyEvent* event)
{
    const bool noSelection = !m_field->hasSelectedText();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With tab behaviour 0, Enter is swallowed without moving focus.
        if (m_tabBehavior != 0)
            moveFocus(true);
        return true; // Enter never reaches the field
    case Qt::Key_Right:
        // Example: text "12" with the caret at 2 and no selection: Right moves to the next field
        // instead of stopping at the end.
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
        // F5 is swallowed even when the member has no commit.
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
        // Tab and Backtab reach the field so that Qt's focus chain handles them, the Tabs sent by
        // moveFocus included.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        if (navigationKey(key))
            return true;
        // Ctrl and Alt combinations are shortcuts (paste, undo), not typed characters; what they change
        // passes the members' edit rules.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (shortcut && shortcutKey(key))
            return true;
        // Paste is handled here for the whole box: insert replaces the selection with the
        // member-filtered clipboard text.
        if (key->matches(QKeySequence::Paste) && !m_field->isReadOnly()) {
            m_field->insert(pastedText(QGuiApplication::clipboard()->text()));
            return true;
        }
        if (!shortcut && !key->text().isEmpty() && !m_field->isReadOnly() && typedKey(key)) {
            // A key the member took becomes the new baseline at once. Other keys fall through to
            // the field and come back through textEdited.
            m_textBeforeEdit = m_field->text();
            updateTextColor();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease:
        // Released after the field has moved the caret or changed the text, so the colour check
        // sees the result.
        updateTextColor();
        return false;
    case QEvent::ShortcutOverride:
        // F5 commits the box; the window's own F5 waits for a control that has none.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
            // Accepting the override makes Qt deliver F5 to the field as a key press instead of
            // firing a window shortcut.
            event->accept();
            return true;
        }
        return false;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Back from another window, a menu or a message box: the typing goes on as it was.
        if (m_inside && !movedByUser(reason))
            return false;
        m_inside = true;
        // The reason is kept for selectForEntry, which delays a second select-all after a click.
        m_entryReason = reason;
        m_textBeforeEdit = m_field->text();
        entered();
        return false;
    }
    case QEvent::FocusOut:
        m_lastSelection = m_field->selectedText();
        // Only the user's own move (Tab, Enter, a click) ends the typing; switching windows does not.
        if (!m_inside || !movedByUser(static_cast<QFocusEvent*>(event)->reason()))
            return false;
        // left() runs while the selection still exists; the edited colour is cleared after it.
        m_inside = false;
        left();
        m_field->deselect();
        m_editedColor = false;
        applyColors();
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Read-only fields and drops without text fall back to the field's own handling.
        if (m_field->isReadOnly() || !drop->mimeData()->hasText())
            return false;
        takeDrop(pastedText(drop->mimeData()->text()));
        // The drop is accepted so that the field does not insert the text as well.
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

void InputBoxBase::takeDrop(const QString& text)
{
    // Dropped text replaces the value; a box the user is not typing in takes it as its new value at
    // once, as if it had been typed in and left.
    const bool typing = m_inside;
    // A drop onto a box that is not being typed in is wrapped in entered() and left(), like a full
    // visit without focus.
    if (!typing)
        entered();
    const QString previous = m_field->text();
    m_field->setText(text);
    m_applyingRules = true;
    editedText(previous);
    m_applyingRules = false;
    m_textBeforeEdit = m_field->text();
    if (!typing) {
        left();
        m_field->deselect();
    }
    // Without focus the edited state is always false here, so a box dropped on from outside shows
    // its normal colour.
    updateTextColor();
}

} // namespace velmoro
