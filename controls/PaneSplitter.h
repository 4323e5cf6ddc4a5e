#pragma once

#include <QPointer>
#include <QWidget>

namespace velmoro {

// Divides its own area between two sibling panes with a 50-twip bar the user drags. Mode 1 puts the
// panes side by side, mode 0 one above the other. With a fixed type the stored size counts from the
// far edge, so the second pane keeps its size when the splitter is resized. Works in pixels inside.
class PaneSplitter : public QWidget
{
    Q_OBJECT
public:
    explicit PaneSplitter(QWidget* parent = nullptr);

    void
    attachObjects(QWidget* first, QWidget* second, bool initZOrder = false, int initPixels = 300, int fixedType = 0);
    int tileMode() const { return m_tileMode; }
    void setTileMode(int mode);
    int tileFixedType() const { return m_fixedType; }
    void setTileFixedType(int type) { m_fixedType = type; }
    void setMinTilePixels(int pixels);
    void setMaxTilePixels(int pixels);
    void refresh();

    // The bar's position: the first pane's extent (or the second's with a fixed type), in pixels.
    int storedSize() const { return m_size; }
    // Puts the bar back where storedSize said it was; false for a size no pane could have.
    bool setStoredSize(int pixels);
    static int barPixels();

Q_SIGNALS:
    void splitterMoved();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int along(const QPoint& p) const { return m_tileMode == 1 ? p.x() : p.y(); }
    int total() const { return m_tileMode == 1 ? width() : height(); }
    int firstExtent() const;
    bool overBar(int p) const;

    QPointer<QWidget> m_first;
    QPointer<QWidget> m_second;
    int m_tileMode = 0;
    int m_fixedType = 0;
    int m_size = 0;
    int m_min = 0;
    int m_max = 0;
    bool m_dragging = false;
    bool m_attached = false;
};

} // namespace velmoro
