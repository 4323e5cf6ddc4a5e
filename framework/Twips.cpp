/*
 * Converts between twips and pixels by the screen's logical vertical dpi, rounding to the nearest
 * whole number. At 120 dpi a pixel is 12 twips, so 1440 twips give 120 pixels. A zero dpi falls
 * back to 15.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace velmoro {

double Twips::perPixel(const QWidget* on)
{
    const QScreen* screen = on ? on->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int Twips::toPixels(double twips, const QWidget* on)
{
    return static_cast<int>(std::lround(twips / perPixel(on)));
}

int Twips::fromPixels(double pixels, const QWidget* on)
{
    return static_cast<int>(std::lround(pixels * perPixel(on)));
}

} // namespace velmoro
