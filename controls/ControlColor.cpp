#include "ControlColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace velmoro {

namespace {

// The system colour indexes of the designs, by the palette role that plays the same part.
QColor systemColor(quint32 index)
{
    const QPalette palette = QGuiApplication::palette();
    const auto role = [&palette](QPalette::ColorRole r) { return palette.color(QPalette::Active, r); };
    switch (index) {
    case 0: // scroll bar
    case 10: // active border
    case 11: // inactive border
    case 15: // button face
        return role(QPalette::Button);
    case 1: // desktop
    case 4: // menu
        return role(QPalette::Window);
    case 2: // active caption
    case 13: // highlight
        return role(QPalette::Highlight);
    case 3: // inactive caption
        return role(QPalette::Mid);
    case 5: // window
        return role(QPalette::Base);
    case 8: // window text
        return role(QPalette::Text);
    case 9: // caption text
    case 14: // highlight text
        return role(QPalette::HighlightedText);
    case 12: // application workspace
    case 16: // button shadow
        return role(QPalette::Dark);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return role(QPalette::ButtonText);
    case 20: // button highlight
        return role(QPalette::Light);
    case 21: // 3-D dark shadow
        return role(QPalette::Shadow);
    case 22: // 3-D light
        return role(QPalette::Midlight);
    case 23: // tooltip text
        return role(QPalette::ToolTipText);
    case 24: // tooltip background
        return role(QPalette::ToolTipBase);
    default: // window frame, menu text, inactive caption text and unknown indexes
        return role(QPalette::WindowText);
    }
}

double channel(double c)
{
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

} // namespace

QColor ControlColor::toQColor(quint32 value)
{
    if (value & 0x80000000u)
        return systemColor(value & 0xFFu);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor ControlColor::shade(Shade shade)
{
    if (!darkPalette()) {
        switch (shade) {
        case Shade::Black:
            return QColor(0, 0, 0);
        case Shade::White:
            return QColor(0xFF, 0xFF, 0xFF);
        case Shade::LightGrey:
            return QColor(0xC0, 0xC0, 0xC0);
        case Shade::Grey:
            return QColor(0x80, 0x80, 0x80);
        }
    }
    switch (shade) {
    case Shade::Black:
        return toQColor(DarkShadow);
    case Shade::White:
        return toQColor(ButtonHighlight);
    case Shade::LightGrey:
        return toQColor(Light);
    case Shade::Grey:
        return toQColor(ButtonShadow);
    }
    return {};
}

void ControlColor::setTextColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}

bool ControlColor::isDark(const QPalette& palette)
{
    return luminance(palette.color(QPalette::Active, QPalette::Window))
        < luminance(palette.color(QPalette::Active, QPalette::WindowText));
}

bool ControlColor::darkPalette()
{
    return isDark(QGuiApplication::palette());
}

double ControlColor::contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ControlColor::readableOn(const QColor& text, const QColor& background, double least)
{
    if (contrastRatio(text, background) >= least)
        return text;
    // Move the lightness away from the background's, keeping hue and saturation, until it reads.
    const bool lighter = luminance(background) < 0.18;
    const QColor hsl = text.toHsl();
    const int hue = hsl.hslHue(), saturation = hsl.hslSaturation();
    for (int lightness = hsl.lightness(); lighter ? lightness <= 255 : lightness >= 0; lightness += lighter ? 5 : -5) {
        const QColor candidate = QColor::fromHsl(hue, saturation, lightness).toRgb();
        if (contrastRatio(candidate, background) >= least)
            return candidate;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

QColor ControlColor::readableOnFace(const QColor& text, const QColor& face)
{
    return readableOn(readableOn(text, face.lighter(130)), face.darker(130));
}

} // namespace velmoro
