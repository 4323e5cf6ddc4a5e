/*
 * Draws a two-pixel divider: the whole area is filled white, then a grey line is drawn along the
 * top row, leaving the bottom row white. A mouse press is passed on as the mouseDown signal.
 */
#include "SeparateLine.h"

#include "controls/ControlColor.h"
#include "framework/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmoro {

SeparateLine::SeparateLine(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(2);
    setMinimumWidth(Twips::toPixels(50, this));
}

void SeparateLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ControlColor::shade(ControlColor::Shade::White));
    painter.setPen(ControlColor::shade(ControlColor::Shade::Grey));
    // The end point is width() - 1 because QPainter draws both end pixels of a line.
    painter.drawLine(0, 0, width() - 1, 0);
}

void SeparateLine::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT mouseDown(event->buttons(), event->modifiers(), event->position().toPoint());
}

} // namespace velmoro
