/*
 * Base for the choices of an OptionGroup. It takes a checkable button as a child and sends clicks,
 * arrow keys and Tab focus to the group's childChose with this choice's selectedValue; the group
 * then decides which choice is down through setValue. Without a group, a click is reverted to the
 * stored value. Captions, the colours and resizing rerun the subclass's applySizeRules and the
 * palette logic.
 */
#include "ChoiceButton.h"

#include "controls/ControlColor.h"
#include "controls/OptionGroup.h"
#include "framework/JapaneseFonts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

namespace velmoro {

ChoiceButton::ChoiceButton(QAbstractButton* button, QWidget* parent)
    : QWidget(parent)
    , m_button(button)
    , m_foreColor(ControlColor::ButtonText)
{
    m_button->setParent(this);
    m_button->setCheckable(true);
    m_button->setAutoExclusive(false); // the group decides which choice is down
    m_button->installEventFilter(this);
    setFocusProxy(m_button);
    setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 11));
    connect(m_button, &QAbstractButton::clicked, this, &ChoiceButton::chosen);
    // The group is taken from the parent here; setContainer can set it later.
    if (auto* group = qobject_cast<OptionGroup*>(parent))
        m_group = group;
}

void ChoiceButton::setCaption(const QString& caption)
{
    m_caption = caption;
    m_button->setText(caption);
    // A new caption can need a new size.
    applySizeRules();
}

void ChoiceButton::setGdForeColor(quint32 color)
{
    m_foreColor = color;
    applyForeColor();
}

void ChoiceButton::applyForeColor()
{
    // The caption reads on the face of a push button and on the window behind a round or tick box.
    const QColor text = ControlColor::toQColor(m_foreColor);
    QPalette pal = m_button->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(
            group, QPalette::ButtonText, ControlColor::readableOnFace(text, palette().color(group, QPalette::Button)));
        pal.setColor(
            group, QPalette::WindowText, ControlColor::readableOn(text, palette().color(group, QPalette::Window)));
    }
    m_button->setPalette(pal);
}

void ChoiceButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        applyForeColor();
}

void ChoiceButton::setGdEnabled(bool enabled)
{
    m_enabled = enabled;
    m_button->setEnabled(enabled);
}

void ChoiceButton::setValue(int value)
{
    // Any nonzero value counts as down, so 7 becomes 1.
    m_value = value != 0 ? 1 : 0;
    m_button->setChecked(m_value == 1);
}

// Without a group, the toggle the click caused is reverted, so only setValue changes the state.
void ChoiceButton::chosen()
{
    // A click on the selected choice would toggle it up; the group's answer puts it right.
    if (m_group)
        m_group->childChose(m_selectedValue);
    else
        setValue(m_value);
}

bool ChoiceButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button && event->type() == QEvent::KeyPress && m_group) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Right) {
            // Down and Right move forward, Up and Left move back; consuming the key stops the
            // button's own arrow handling.
            chooseNeighbour(key == Qt::Key_Down || key == Qt::Key_Right);
            return true;
        }
    }
    if (watched == m_button && event->type() == QEvent::FocusIn && m_group) {
        // Mouse focus is left out because the click path already chooses; OtherFocusReason is the
        // reason chooseNeighbour's setFocus gives.
        auto* focus = static_cast<QFocusEvent*>(event);
        // Arrow keys and Tab choose like a click does.
        if (focus->reason() == Qt::TabFocusReason || focus->reason() == Qt::BacktabFocusReason
            || focus->reason() == Qt::OtherFocusReason)
            m_group->childChose(m_selectedValue);
    }
    return QWidget::eventFilter(watched, event);
}

void ChoiceButton::chooseNeighbour(bool forward)
{
    // The arrows walk the group's choices in order, round at the ends, past disabled ones.
    const QList<ChoiceButton*> choices = m_group->findChildren<ChoiceButton*>(Qt::FindDirectChildrenOnly);
    const qsizetype here = choices.indexOf(this);
    for (qsizetype step = 1; step < choices.size(); ++step) {
        // Adding the list size keeps the index non-negative: with 4 choices at index 0 going back
        // one step, (0 - 1 + 4) % 4 = 3, the last one. If no other choice is enabled and visible,
        // nothing is chosen.
        const qsizetype at = (here + (forward ? step : -step) + choices.size()) % choices.size();
        ChoiceButton* next = choices.at(at);
        if (next->innerButton()->isEnabled() && next->isVisible()) {
            m_group->childChose(next->selectedValue());
            next->innerButton()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void ChoiceButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sizing comes first so the inner button fills the final rectangle.
    applySizeRules();
    m_button->setGeometry(rect());
}

} // namespace velmoro
