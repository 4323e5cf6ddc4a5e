/*
 * A widget that paints itself completely from stored design properties: each setter stores its
 * value and schedules a repaint. paintEvent fills the background unless design lock is set, then,
 * with gdBackStyle on, draws the face and the centred caption, and finally lays drawFrame's lines
 * on top. captionRect ties painting to mouse handling: a click or double-click that lands on the
 * caption emits nothing, while mouseDown is emitted for every press.
 */
#include "DesignBox.h"

#include "controls/ControlColor.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace velmoro {

DesignBox::DesignBox(QWidget* parent)
    : QWidget(parent)
    , m_backColor(ControlColor::ButtonFace)
{
    setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 11));
    // The minimum size is 200 twips each way, turned into pixels for this widget.
    const int least = Twips::toPixels(200, this);
    setMinimumSize(least, least);
}

void DesignBox::setGdDesignLock(bool transparent)
{
    m_designLock = transparent;
    update();
}

void DesignBox::setGdSpecialEffect(int style)
{
    m_specialEffect = style;
    update();
}

void DesignBox::setGdBackStyle(bool filled)
{
    m_backStyle = filled;
    update();
}

void DesignBox::setGdBackColor(quint32 color)
{
    m_backColor = color;
    update();
}

void DesignBox::setGdParentBackColor(bool follow)
{
    m_parentBackColor = follow;
    update();
}

void DesignBox::setGdBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    update();
}

void DesignBox::setGdFontSize(int points)
{
    QFont f = font();
    // Out-of-range sizes are clamped, so 0 becomes 1 point and 300 becomes 255.
    f.setPointSize(std::clamp(points, 1, 255));
    setFont(f);
    update();
}

void DesignBox::setGdText(const QString& text)
{
    m_text = text;
    update();
}

void DesignBox::setGdForeColor(quint32 color)
{
    m_foreColor = color;
    update();
}

QRect DesignBox::captionRect() const
{
    if (!m_backStyle)
        return {};
    // w and h are the last pixel column and row, not the width and height.
    const int w = width() - 1, h = height() - 1;
    const int line = QFontMetrics(font()).boundingRect(QStringLiteral("あ")).height();
    // Example: h = 100 and line = 15 give top = 93 / 2 - 7 + 2 = 41, a caption band from row 41 to
    // row 55. With h = 10 the result is -4, so the fallback band of rows 2 to 6 is used instead.
    const int top = (h - 7) / 2 - line / 2 + 2;
    return top >= 0 ? QRect(3, top, w - 8, line) : QRect(3, 2, w - 8, h - 5);
}

void DesignBox::drawFrame(QPainter& p) const
{
    const int w = width() - 1, h = height() - 1;
    // The horizontal lines x and the vertical lines y are paired by index. Pair 0 and 1 outlines
    // (0, 0) to (w - 3, h - 3), and its bottom line runs one pixel further. Pair 2 and 3 outlines
    // (1, 1) to (w - 2, h - 2). Pair 4 and 5 are bands along the bottom and right, offset by 2 and
    // 3 pixels.
    const std::array<QLine, 6> x{QLine(0, 0, w - 3, 0),
                                 QLine(0, h - 3, w - 2, h - 3),
                                 QLine(1, 1, w - 2, 1),
                                 QLine(1, h - 2, w - 1, h - 2),
                                 QLine(2, h - 1, w, h - 1),
                                 QLine(3, h, w, h)};
    const std::array<QLine, 6> y{QLine(0, 0, 0, h - 3),
                                 QLine(w - 3, 0, w - 3, h - 3),
                                 QLine(1, 1, 1, h - 2),
                                 QLine(w - 2, 1, w - 2, h - 2),
                                 QLine(w - 1, 2, w - 1, h - 1),
                                 QLine(w, 3, w, h)};
    const QColor face = ControlColor::toQColor(ControlColor::ButtonFace);
    const QColor shadow = ControlColor::toQColor(ControlColor::ButtonShadow);
    const QColor black = ControlColor::shade(ControlColor::Shade::Black);
    const QColor white = ControlColor::shade(ControlColor::Shade::White);
    // Each call sets one pen and draws the listed x and y lines. A later call overdraws an earlier
    // one where their lines share pixels.
    const auto draw = [&](std::initializer_list<int> xs, std::initializer_list<int> ys, const QColor& c) {
        p.setPen(c);
        for (int i : xs)
            p.drawLine(x[static_cast<size_t>(i)]);
        for (int i : ys)
            p.drawLine(y[static_cast<size_t>(i)]);
    };
    switch (m_specialEffect) {
    case 2:
        draw({0, 1}, {0, 1}, black);
        break;
    case 3:
        draw({0, 1}, {0, 1}, face);
        draw({2, 3}, {2, 3}, black);
        break;
    case 4:
        draw({0}, {0}, white);
        draw({1}, {1}, black);
        draw({3}, {3}, shadow);
        break;
    case 6:
        draw({0}, {0}, shadow);
        draw({1}, {1}, face);
        draw({2}, {2}, black);
        draw({3}, {3}, white);
        break;
    case 7:
        draw({0, 1}, {0, 1}, shadow);
        draw({2, 3}, {2, 3}, white);
        break;
    case 8:
        // Style 8 leaves out only the inner top and left lines (index 2), so the black bands read
        // as a shadow below and to the right.
        draw({0, 1, 3, 4, 5}, {0, 1, 3, 4, 5}, black);
        break;
    case 9:
        // Style 9 draws horizontal lines only: rows h - 2 and h - 3 form an underline.
        draw({1}, {}, black);
        draw({3}, {}, shadow);
        break;
    default: // 1, 5 and others: no lines
        break;
    }
}

void DesignBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_designLock) {
        // The background follows the parent's window colour only when the box has a parent;
        // otherwise the box's own back colour is used.
        const QColor own = m_parentBackColor && parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                               : ControlColor::toQColor(m_backColor);
        p.fillRect(rect(), own);
    }
    const int w = width() - 1, h = height() - 1;
    if (m_backStyle) {
        QRect faceRect;
        switch (m_specialEffect) {
        case 1:
        case 5:
            // QRect with a width of w is one pixel short of the widget's full width, so the face
            // stops before the last column and row.
            faceRect = QRect(0, 0, w, h);
            break;
        case 3:
            faceRect = QRect(2, 2, w - 2, h - 2);
            break;
        case 2:
        case 4:
        case 6:
        case 7:
        case 8:
            faceRect = QRect(2, 2, w - 5, h - 5);
            break;
        case 9:
            faceRect = QRect(0, 2, w, h - 5);
            break;
        default:
            break;
        }
        const QColor back = ControlColor::toQColor(m_backColor);
        // Style 0 and unknown styles leave faceRect null, which isValid rejects, but the caption
        // band is still filled below.
        if (faceRect.isValid())
            p.fillRect(faceRect, back);
        const QRect caption = captionRect();
        p.fillRect(caption, back);
        // The caption keeps its colour's hue but always reads on the face (navy headings on any theme).
        p.setPen(ControlColor::readableOn(ControlColor::toQColor(m_foreColor), back));
        p.drawText(caption, Qt::AlignCenter, m_text);
    }
    drawFrame(p);
}

void DesignBox::mousePressEvent(QMouseEvent* event)
{
    // Emitted for every press, on the caption too, with the position in widget pixels.
    Q_EMIT mouseDown(event->buttons(), event->modifiers(), event->position().toPoint());
}

void DesignBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the widget cancels the click. With gdBackStyle off, captionRect is empty
    // and contains no point, so any release inside counts.
    if (rect().contains(event->position().toPoint()) && !captionRect().contains(event->position().toPoint()))
        Q_EMIT gdClick();
}

void DesignBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!captionRect().contains(event->position().toPoint()))
        Q_EMIT gdDblClick();
}

} // namespace velmoro
