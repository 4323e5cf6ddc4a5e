/*
 * Wraps a QPushButton that fills this widget so that a Click handler runs while the button shows
 * its disabled face, and, with parentLock, while the whole window is disabled too. The inner
 * button's clicked signal reaches pressed(), which emits clicked() and then restores the states it
 * changed. eventFilter adds Enter-to-press and routes mnemonic shortcuts. The caption colour is
 * reapplied whenever the palette changes.
 */
#include "Button.h"

#include "controls/ControlColor.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace velmoro {

Button::Button(QWidget* parent)
    : QWidget(parent)
    , m_button(new QPushButton(this))
    , m_foreColor(ControlColor::ButtonText)
{
    setFont(JapaneseFonts::font(JapaneseFonts::gothic(), 11));
    setFocusProxy(m_button);
    const int least = Twips::toPixels(200, this);
    setMinimumSize(least, least);
    connect(m_button, &QPushButton::clicked, this, &Button::pressed);
    // The filter lets Enter and Shortcut events be handled here before the inner button sees them.
    m_button->installEventFilter(this);
}

bool Button::eventFilter(QObject* watched, QEvent* event)
{
    // Enter presses the button that has the focus, as Space does.
    if (watched == m_button && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad modifier is ignored so the numeric-pad Enter counts too, and auto-repeat is
        // ignored so holding Enter presses once; the key is consumed even when the button is
        // disabled.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !key->isAutoRepeat()) {
            if (m_button->isEnabled())
                m_button->click();
            return true;
        }
    }
    // Consumed even while disabled, so Qt's own focus-and-click never runs once an action is set.
    if (watched == m_button && event->type() == QEvent::Shortcut && m_mnemonicAction) {
        if (m_button->isEnabled())
            m_mnemonicAction();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Button::setCaption(const QString& caption)
{
    m_caption = caption;
    m_button->setText(caption);
}

void Button::setGdForeColor(quint32 color)
{
    m_foreColor = color;
    applyForeColor();
}

void Button::applyForeColor()
{
    // A design colour that marks a button (the blue of 登録/更新) stays its hue on any theme, made light
    // or dark enough to read on the face.
    const QColor face = palette().color(QPalette::Active, QPalette::Button);
    const QColor caption = ControlColor::readableOnFace(ControlColor::toQColor(m_foreColor), face);
    QPalette pal = m_button->palette();
    pal.setColor(QPalette::Active, QPalette::ButtonText, caption);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, caption);
    m_button->setPalette(pal);
}

void Button::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        applyForeColor();
}

void Button::setGdEnabled(bool enabled)
{
    m_enabled = enabled;
    // pressed() checks this flag after the handler returns and leaves the disabled face in place.
    if (!enabled)
        m_pressInProgress = false; // a handler that disables the button keeps it disabled
    showFace(enabled);
}

void Button::showFace(bool enabled)
{
    // Only the shown state changes here; m_enabled keeps the design value that gdEnabled reports.
    setEnabled(enabled);
    m_button->setEnabled(enabled);
}

void Button::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_button->setGeometry(rect());
}

void Button::pressed()
{
    QPointer<QWidget> host = window();
    // Recording the earlier state means a window that was already disabled stays disabled after
    // the press.
    const bool hostWasEnabled = host && host->isEnabled();
    if (m_parentLock && host)
        host->setEnabled(false);
    showFace(false);
    m_pressInProgress = true;
    QPointer<Button> self(this);
    Q_EMIT clicked();
    // When the handler destroys this object, no member may be touched after the emit.
    if (!self)
        return; // the handler closed the window
    if (m_pressInProgress)
        showFace(true);
    m_pressInProgress = false;
    if (m_parentLock && host)
        host->setEnabled(hostWasEnabled);
    // The focus comes back only while the window is active, so a window the handler opened keeps
    // it.
    if (m_button->isVisible() && host && host->isActiveWindow())
        m_button->setFocus();
}

} // namespace velmoro
