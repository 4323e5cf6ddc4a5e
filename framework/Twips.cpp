#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace velmoro {

double Twips::perPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int Twips::toPixels(double twips)
{
    return static_cast<int>(std::lround(twips / perPixel()));
}

int Twips::fromPixels(double pixels)
{
    return static_cast<int>(std::lround(pixels * perPixel()));
}

} // namespace velmoro
