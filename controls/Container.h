#pragma once

#include <QWidget>

namespace velmoro {

// A plain area for child controls; the window lays its children out on Resize.
class Container : public QWidget
{
    Q_OBJECT
public:
    explicit Container(QWidget* parent = nullptr);

Q_SIGNALS:
    void resized();
    void mouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace velmoro
