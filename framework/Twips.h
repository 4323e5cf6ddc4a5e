#pragma once

namespace velmoro {

// Window geometry in the program's designs is in twips (1/1440 inch); the screen's logical resolution
// turns it into pixels (15 twips a pixel at 96 dpi).
class Twips
{
public:
    static double perPixel();
    static int toPixels(double twips);
    static int fromPixels(double pixels);
};

} // namespace velmoro
