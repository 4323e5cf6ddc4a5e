#pragma once

#include <QColor>
#include <QtGlobal>

class QPalette;
class QWidget;

namespace velmoro {

// The designs give colours as 32-bit BGR values; a value with the top bit set names a system colour,
// which on this desktop comes from the application palette, so that the controls follow a light or a
// dark desktop theme.
class ControlColor
{
public:
    static constexpr quint32 AppWorkspace = 0x8000000C;
    static constexpr quint32 Window = 0x80000005;
    static constexpr quint32 WindowText = 0x80000008;
    static constexpr quint32 Highlight = 0x8000000D;
    static constexpr quint32 HighlightText = 0x8000000E;
    static constexpr quint32 ButtonFace = 0x8000000F;
    static constexpr quint32 ButtonShadow = 0x80000010;
    static constexpr quint32 GrayText = 0x80000011;
    static constexpr quint32 ButtonText = 0x80000012;
    static constexpr quint32 ButtonHighlight = 0x80000014;
    static constexpr quint32 DarkShadow = 0x80000015;
    static constexpr quint32 Light = 0x80000016;

    // The neutral lines the designs draw their 3-D frames and separators with. Under a light palette
    // they are the designs' own greys; under a dark one they come from the palette, as a fixed white
    // line would glare on a dark window.
    enum class Shade {
        Black, // the dark inner line of a frame
        White, // the light line of a frame or a separator
        LightGrey, // 0xC0C0C0
        Grey, // 0x808080
    };

    static QColor toQColor(quint32 value);
    static QColor shade(Shade shade);
    // The widget's text colour in every colour group, disabled included: labels choose their disabled look.
    static void setTextColor(QWidget& widget, const QColor& color);

    // Whether the application palette is a dark one (light text on a dark window).
    static bool darkPalette();
    static bool isDark(const QPalette& palette);

    // The WCAG contrast ratio of two colours, from 1 (equal) to 21 (black on white).
    static double contrastRatio(const QColor& a, const QColor& b);
    // The least contrast text must have against its background to be read easily.
    static constexpr double ReadableContrast = 4.5;
    // The text colour itself when it stands out enough from the background; otherwise a lighter (on a
    // dark background) or darker (on a light one) colour of the same hue that does.
    static QColor readableOn(const QColor& text, const QColor& background, double least = ReadableContrast);
    // The same for a button's face, which styles draw with a gradient and a hover tint: the text reads
    // on the face up to 30 % lighter or darker too.
    static QColor readableOnFace(const QColor& text, const QColor& face);
};

} // namespace velmoro
