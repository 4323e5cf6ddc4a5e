#pragma once

#include <QColor>
#include <QtGlobal>

namespace velmoro {

// The designs give colours as 32-bit BGR values; a value with the top bit set names a system colour,
// which on this desktop comes from the application palette.
class ControlColor
{
public:
    static constexpr quint32 WindowText = 0x80000008;
    static constexpr quint32 ButtonFace = 0x8000000F;
    static constexpr quint32 ButtonShadow = 0x80000010;
    static constexpr quint32 Window = 0x80000005;
    static constexpr quint32 Highlight = 0x8000000D;
    static constexpr quint32 HighlightText = 0x8000000E;
    static constexpr quint32 AppWorkspace = 0x8000000C;

    static QColor toQColor(quint32 value);
};

} // namespace velmoro
