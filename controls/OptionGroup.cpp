/*
 * Keeps a string value and marks as down the direct ChoiceButton children whose selectedValue
 * matches it. Code writes value through setValue, which sets m_writing so that reports from the
 * children are ignored and no clicked signal goes out. A child's user choice arrives through
 * childChose, which emits clicked only when the value actually changes. The first show registers
 * the group as container of each direct child, so children must be in place before it is first
 * shown. The back colour is kept as a code and converted again whenever the palette changes.
 */
#include "OptionGroup.h"

#include "controls/ChoiceButton.h"
#include "controls/ControlColor.h"
#include "controls/ControlFrame.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

namespace velmoro {

OptionGroup::OptionGroup(QWidget* parent)
    : QWidget(parent)
    , m_backColor(ControlColor::ButtonFace)
{
    setAutoFillBackground(true);
    setGdBackColor(m_backColor);
}

void OptionGroup::setGdBackColor(quint32 color)
{
    m_backColor = color;
    // setPalette raises PaletteChange, which changeEvent would answer by calling this again; the
    // flag breaks that loop and resets itself on return.
    const QScopedValueRollback applying(m_applyingColors, true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlColor::toQColor(color));
    setPalette(pal);
}

void OptionGroup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The desktop's theme changed: the system colour is looked up again.
    const bool themeChanged
        = event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
    if (themeChanged && !m_applyingColors)
        setGdBackColor(m_backColor);
}

void OptionGroup::setGdEnabled(bool enabled)
{
    m_enabled = enabled;
    setEnabled(enabled);
}

void OptionGroup::setGdSpecialEffect(int style)
{
    m_specialEffect = style;
    update();
}

void OptionGroup::setValue(const QString& value)
{
    // Children set by updateChildren may report back through childChose; m_writing makes those
    // reports do nothing, so a write from code emits nothing.
    m_writing = true;
    m_value = value;
    updateChildren();
    m_writing = false;
}

void OptionGroup::childChose(const QString& value)
{
    if (m_writing)
        return;
    const QString old = m_value;
    m_value = value;
    updateChildren();
    // Choosing the value already held, or a report that leaves it unchanged, emits nothing.
    if (m_value != old)
        Q_EMIT clicked();
}

void OptionGroup::updateChildren()
{
    for (ChoiceButton* child : findChildren<ChoiceButton*>(Qt::FindDirectChildrenOnly)) {
        const bool selected = child->selectedValue() == m_value;
        child->setValue(selected ? 1 : 0);
        // Only the selected child is reached with Tab; the others take the focus only on a click.
        child->innerButton()->setFocusPolicy(selected ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void OptionGroup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Children are wired to the group only once, at the first show, and the stored value is then
    // applied to them.
    for (ChoiceButton* child : findChildren<ChoiceButton*>(Qt::FindDirectChildrenOnly))
        child->setContainer(this);
    setValue(m_value);
}

void OptionGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ControlFrame::draw(
        painter, rect(), m_specialEffect, ControlFrame::defaultBorder(), palette().color(QPalette::Window));
}

void OptionGroup::mousePressEvent(QMouseEvent* event)
{
    // Reports presses that reach the group itself, with the position in group coordinates.
    Q_EMIT mouseDown(event->buttons(), event->modifiers(), event->position().toPoint());
}

} // namespace velmoro
