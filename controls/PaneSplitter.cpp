/*
 * Lays out two sibling widgets inside its own rectangle in the shared parent. It leaves a gap of
 * barPixels between them, where the splitter itself remains exposed as the bar. attachObjects
 * resets the limits and the stored size, then refresh sets both panes' geometry from m_size and
 * the mode, recursing into panes that are themselves splitters. A drag only updates m_size. The
 * panes move on release, which also emits splitterMoved. Resizes and moves of the splitter lay the
 * panes out again.
 */
#include "PaneSplitter.h"

#include "framework/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmoro {

namespace {
// Larger than any screen a pane could fill.
constexpr int MaxStoredPixels = 20000;
} // namespace

PaneSplitter::PaneSplitter(QWidget* parent)
    : QWidget(parent)
{
    // Tracking lets moves without a button pressed reach mouseMoveEvent, so the cursor changes
    // when it passes over the bar.
    setMouseTracking(true);
}

int PaneSplitter::barPixels()
{
    // At least one pixel, so the bar never vanishes at a low resolution.
    return std::max(1, Twips::toPixels(50));
}

void PaneSplitter::attachObjects(QWidget* first, QWidget* second, bool initZOrder, int initPixels, int fixedType)
{
    m_first = first;
    m_second = second;
    m_fixedType = fixedType;
    // Attaching resets both limits to 15 pixels side by side and 10 otherwise. setMinTilePixels
    // and setMaxTilePixels therefore take effect only when called after attachObjects, and the
    // tile mode must already be set for the right default.
    const int least = m_tileMode == 1 ? 15 : 10;
    m_min = least;
    m_max = least;
    m_size = initPixels;
    m_attached = true;
    // The first pane is raised, then the second, so both stack above the splitter, which then
    // shows only through the gap between them.
    if (initZOrder) {
        first->raise();
        second->raise();
    }
    update();
    refresh();
}

bool PaneSplitter::setStoredSize(int pixels)
{
    // Zero, negative or over-large sizes leave m_size unchanged and report false.
    if (pixels <= 0 || pixels > MaxStoredPixels)
        return false;
    m_size = pixels;
    refresh();
    return true;
}

void PaneSplitter::setTileMode(int mode)
{
    m_tileMode = mode;
    refresh();
}

void PaneSplitter::setMinTilePixels(int pixels)
{
    // Limits are stored only in tile modes 0 and 1; any other mode ignores them.
    if (m_tileMode == 0 || m_tileMode == 1)
        m_min = pixels;
}

void PaneSplitter::setMaxTilePixels(int pixels)
{
    if (m_tileMode == 0 || m_tileMode == 1)
        m_max = pixels;
}

void PaneSplitter::refresh()
{
    if (!m_attached || !m_first || !m_second)
        return;
    const QRect s = geometry(); // in the host, where the panes live too
    // With a fixed type, m_size is measured back from the far edge and covers the second pane plus
    // the bar. Example: total 400, m_size 100 and a bar of 3 give a first pane of 300 and a second
    // of 97; without a fixed type the first pane is 100 and the second 297.
    const int firstExtent = m_fixedType != 0 ? total() - m_size : m_size;
    if (m_tileMode == 1) {
        // Geometry is in the parent's coordinates; the max(0) calls keep extents non-negative when
        // m_size exceeds the area.
        m_first->setGeometry(s.left(), s.top(), std::max(0, firstExtent), s.height());
        const int left = m_first->x() + m_first->width() + barPixels();
        m_second->setGeometry(left, s.top(), std::max(0, s.left() + s.width() - left), s.height());
    } else {
        m_first->setGeometry(s.left(), s.top(), s.width(), std::max(0, firstExtent));
        const int top = m_first->y() + m_first->height() + barPixels();
        m_second->setGeometry(s.left(), top, s.width(), std::max(0, s.top() + s.height() - top));
    }
    // Nested splitters lay out their own panes at once rather than waiting for their resize event.
    for (QWidget* pane : {m_first.data(), m_second.data()}) {
        if (auto* nested = qobject_cast<PaneSplitter*>(pane))
            nested->refresh();
    }
}

int PaneSplitter::firstExtent() const
{
    if (!m_first)
        return 0;
    // Reads the pane's current size rather than m_size, so during a drag the hit area stays where
    // the bar is drawn.
    return m_tileMode == 1 ? m_first->width() : m_first->height();
}

bool PaneSplitter::overBar(int p) const
{
    // The bar spans [firstExtent, firstExtent + barPixels): with a first pane of 100 and a bar of
    // 3, positions 100 to 102.
    return p > firstExtent() - 1 && p < firstExtent() + barPixels();
}

void PaneSplitter::mousePressEvent(QMouseEvent* event)
{
    if (overBar(along(event->position().toPoint())))
        m_dragging = true;
}

void PaneSplitter::mouseMoveEvent(QMouseEvent* event)
{
    const int p = along(event->position().toPoint());
    if (m_dragging || overBar(p))
        setCursor(m_tileMode == 1 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    else
        unsetCursor();
    if (!m_dragging)
        return;
    // Clamps to the limits. With t 400, both limits 10 and a bar of 3: p 5 gives 10 (390 fixed); p
    // 395 is at least 387 and gives 387 (13 fixed); p 200 gives 200 either way.
    const int t = total();
    if (p <= m_min)
        m_size = m_fixedType != 0 ? t - m_min : m_min;
    else if (p >= t - m_max - barPixels())
        m_size = m_fixedType != 0 ? m_max + barPixels() : t - m_max - barPixels();
    else
        m_size = m_fixedType != 0 ? t - p : p;
}

void PaneSplitter::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragging)
        return;
    // The panes take the size reached only now, through refresh.
    m_dragging = false;
    unsetCursor();
    refresh();
    update();
    Q_EMIT splitterMoved();
}

void PaneSplitter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With a fixed type the first pane absorbs the change and the second keeps its size.
    refresh();
}

void PaneSplitter::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    refresh();
}

void PaneSplitter::paintEvent(QPaintEvent*)
{
    // Once panes are attached the bar area draws nothing of its own.
    if (m_attached)
        return;
    // Before panes are attached the splitter shows its area as a dotted outline.
    QPainter painter(this);
    painter.setPen(QPen(QColor(0x00, 0x00, 0xC0), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace velmoro
