#pragma once

#include <QColor>
#include <QMargins>
#include <QRect>

class QPainter;

namespace velmoro {

// The frame painter the controls share (styles 0 to 9: none, plain, shadowed box, raised, double,
// sunken, etched, drop shadow, underline) and the margins each style leaves for the inner field.
class ControlFrame
{
public:
    // The border colour the controls pass: 0x000001, black for every purpose.
    static QColor defaultBorder();
    static void draw(QPainter& painter, const QRect& area, int style, const QColor& border, const QColor& background);
    static QMargins margins(int style);
};

} // namespace velmoro
