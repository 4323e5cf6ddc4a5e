/*
 * Emits resized after the base resize handling, so a listener sees the new size, and mouseDown
 * carrying each press's buttons, modifiers and position.
 */
#include "Container.h"

#include <QMouseEvent>

namespace velmoro {

Container::Container(QWidget* parent)
    : QWidget(parent)
{
}

void Container::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

void Container::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT mouseDown(event->buttons(), event->modifiers(), event->position().toPoint());
}

} // namespace velmoro
