/*
 * Paints the frame styles the controls share and reports how much room each style leaves inside.
 * draw looks up the palette-dependent colours once, then builds each style from one-pixel
 * outlines, two-tone bevels and filled strips drawn in a set order, so that later lines cover
 * earlier ones where they cross. margins gives the inset the inner field must keep so that it does
 * not cover those lines. Painter state is saved and restored around the drawing, with antialiasing
 * off so every line lands on whole pixels.
 */
#include "ControlFrame.h"

#include "controls/ControlColor.h"

#include <QPainter>

namespace velmoro {

namespace {

void hLine(QPainter& p, int x1, int x2, int y, const QColor& c)
{
    p.setPen(c);
    p.drawLine(x1, y, x2, y);
}

void vLine(QPainter& p, int x, int y1, int y2, const QColor& c)
{
    p.setPen(c);
    p.drawLine(x, y1, x, y2);
}

// A one-pixel rectangle outline whose outermost pixels are at left/top and right/bottom inclusive.
void outline(QPainter& p, int left, int top, int right, int bottom, const QColor& c)
{
    hLine(p, left, right, top, c);
    hLine(p, left, right, bottom, c);
    vLine(p, left, top, bottom, c);
    vLine(p, right, top, bottom, c);
}

// Two-tone bevel: light on left/top, dark on right/bottom, inset by `inset` pixels.
void bevel(QPainter& p, const QRect& r, int inset, const QColor& leftTop, const QColor& rightBottom)
{
    // Example: r = QRect(0, 0, 10, 10) with inset 1 gives l = t = 1 and rr = b = 8. The dark lines
    // are drawn last, so the corners (8, 1) and (1, 8) end up dark.
    const int l = r.left() + inset, t = r.top() + inset, rr = r.right() - inset, b = r.bottom() - inset;
    hLine(p, l, rr, t, leftTop);
    vLine(p, l, t, b, leftTop);
    hLine(p, l, rr, b, rightBottom);
    vLine(p, rr, t, b, rightBottom);
}

} // namespace

QColor ControlFrame::defaultBorder()
{
    return ControlColor::toQColor(0x000001);
}

void ControlFrame::draw(QPainter& p, const QRect& r, int style, const QColor& border, const QColor& background)
{
    // Styles 3, 5 and 8 place lines one or two pixels in from opposite edges, so a smaller area
    // draws nothing rather than crossing lines.
    if (r.width() < 2 || r.height() < 2)
        return;
    const QColor shadow = ControlColor::toQColor(ControlColor::ButtonShadow);
    const QColor window = ControlColor::toQColor(ControlColor::Window);
    const QColor face = ControlColor::toQColor(ControlColor::ButtonFace);
    const QColor black = ControlColor::shade(ControlColor::Shade::Black);
    const QColor white = ControlColor::shade(ControlColor::Shade::White);
    const QColor lightGrey = ControlColor::shade(ControlColor::Shade::LightGrey);
    const QColor grey = ControlColor::shade(ControlColor::Shade::Grey);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // QRect's right() and bottom() are inclusive, so every line here lies on the last pixel row or
    // column inside r.
    const int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    switch (style) {
    case 2:
        outline(p, l, t, rr, b, border);
        break;
    case 3:
        // The black outline is drawn first, so the background outline wins wherever the two cross.
        outline(p, l + 1, t + 1, rr, b, black);
        outline(p, l, t, rr - 1, b - 1, background);
        break;
    case 4:
        bevel(p, r, 0, lightGrey, shadow);
        bevel(p, r, 1, window, black);
        break;
    case 5:
        outline(p, l, t, rr, b, border);
        outline(p, l + 1, t + 1, rr - 1, b - 1, border);
        outline(p, l + 2, t + 2, rr - 2, b - 2, white);
        break;
    case 6:
        bevel(p, r, 0, shadow, window);
        bevel(p, r, 1, black, lightGrey);
        break;
    case 7:
        outline(p, l + 1, t + 1, rr, b, window);
        outline(p, l, t, rr - 1, b - 1, grey);
        break;
    case 8:
        // Drop shadow: the outline stops two pixels short on the right and bottom, and the
        // two-pixel strips fill that gap; point-built QRects are inclusive, so each strip is two
        // pixels thick.
        outline(p, l, t, rr - 2, b - 2, border);
        p.fillRect(QRect(QPoint(l + 4, b - 1), QPoint(rr, b)), border);
        p.fillRect(QRect(QPoint(rr - 1, t + 2), QPoint(rr, b)), border);
        // Face-coloured 2x2 squares clear the shadow's ends at the bottom-left and top-right, so
        // it looks offset from the box.
        p.fillRect(QRect(l, b - 1, 4, 2), face);
        p.fillRect(QRect(rr - 1, t, 2, 2), face);
        break;
    case 9:
        // The bottom row b stays unpainted, which is why style 9's bottom margin is 3.
        hLine(p, l, rr, b - 2, grey);
        hLine(p, l, rr, b - 1, black);
        break;
    default: // 0, 1 and unknown styles draw nothing
        break;
    }
    p.restore();
}

QMargins ControlFrame::margins(int style)
{
    switch (style) {
    case 2:
        return {2, 2, 2, 2};
    case 3:
    case 4:
    case 6:
    case 7:
        return {3, 3, 3, 3};
    case 5:
        return {4, 4, 4, 4};
    case 8:
        // Style 8 keeps 4 pixels on the right and bottom for its shadow strips.
        return {2, 2, 4, 4};
    case 9:
        return {1, 1, 1, 3};
    // Styles 0, 1 and unknown values draw nothing but still keep a 1-pixel inset.
    default:
        return {1, 1, 1, 1};
    }
}

} // namespace velmoro
