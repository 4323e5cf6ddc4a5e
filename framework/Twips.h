#pragma once

class QWidget;

namespace velmoro {

// Window geometry in the program's designs is in twips (1/1440 inch); the logical resolution of the
// screen a widget is on turns it into pixels (15 twips a pixel at 96 dpi). Without a widget, the primary
// screen's counts.
class Twips
{
public:
    static double perPixel(const QWidget* on = nullptr);
    static int toPixels(double twips, const QWidget* on = nullptr);
    static int fromPixels(double pixels, const QWidget* on = nullptr);
};

} // namespace velmoro
