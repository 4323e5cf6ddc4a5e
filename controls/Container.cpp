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
    Q_EMIT Resize();
}

void Container::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT MouseDown(event->buttons(), event->modifiers(), event->position().toPoint());
}

} // namespace velmoro
