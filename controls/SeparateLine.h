#pragma once

#include <QWidget>

namespace velmoro {

// A thin divider: a grey line over a white one, two pixels high, at least 50 twips wide.
class SeparateLine : public QWidget
{
    Q_OBJECT
public:
    explicit SeparateLine(QWidget* parent = nullptr);

Q_SIGNALS:
    void mouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace velmoro
