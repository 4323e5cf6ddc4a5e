#include "FramedControl.h"

#include "controls/ControlColor.h"
#include "controls/ControlFrame.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>

namespace velmoro {

FramedControl::FramedControl(QWidget* parent)
    : QWidget(parent)
    , m_foreColor(ControlColor::WindowText)
    // The designs' white field is the desktop's window colour, so that boxes follow a dark theme.
    , m_backColor(ControlColor::Window)
{
    setAutoFillBackground(true);
}

void FramedControl::moveFocus(bool forward)
{
    QKeyEvent tab(
        QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(m_field, &tab);
}

void FramedControl::setField(QWidget* field)
{
    m_field = field;
    m_field->setParent(this);
    setFocusProxy(m_field);
    relayout();
    applyColors();
}

void FramedControl::setGdSpecialEffect(int style)
{
    m_specialEffect = style;
    relayout();
    update();
}

void FramedControl::setGdEnabled(bool enabled)
{
    m_enabled = enabled;
    setEnabled(enabled);
    applyColors();
}

void FramedControl::setGdForeColor(quint32 color)
{
    m_foreColor = color;
    applyColors();
}

void FramedControl::setGdBackColor(quint32 color)
{
    m_backColor = color;
    applyColors();
}

QColor FramedControl::currentTextColor() const
{
    return ControlColor::toQColor(m_foreColor);
}

void FramedControl::applyColors()
{
    // Disabled, field and control take the button face; the palette is set for every colour group so
    // that the disabled state shows exactly this colour.
    const QColor back = ControlColor::toQColor(m_enabled ? m_backColor : ControlColor::ButtonFace);
    // Design colours were chosen against light fields; on another background the text keeps its hue but
    // is made light or dark enough to read.
    const QColor text = ControlColor::readableOn(currentTextColor(), back);
    const QScopedValueRollback applying(m_applyingColors, true);
    QPalette own = palette();
    own.setColor(QPalette::Window, back);
    setPalette(own);
    if (!m_field)
        return;
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Active, QPalette::Text, text);
    pal.setColor(QPalette::Inactive, QPalette::Text, text);
    pal.setColor(QPalette::Active, QPalette::WindowText, text);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, text);
    adjustFieldPalette(pal);
    m_field->setPalette(pal);
}

void FramedControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The desktop's theme changed: system colours are looked up again.
    const bool themeChanged
        = event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
    if (themeChanged && !m_applyingColors)
        applyColors();
}

QRect FramedControl::fieldRect() const
{
    return rect().marginsRemoved(ControlFrame::margins(m_specialEffect));
}

void FramedControl::relayout()
{
    if (m_field)
        m_field->setGeometry(fieldRect());
}

void FramedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ControlFrame::draw(
        painter, rect(), m_specialEffect, ControlFrame::defaultBorder(), palette().color(QPalette::Window));
}

void FramedControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

} // namespace velmoro
