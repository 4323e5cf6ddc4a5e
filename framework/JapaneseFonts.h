#pragma once

#include <QFont>

namespace velmoro {

// The one place where the Japanese font names of the program's designs ("ＭＳ ゴシック",
// "ＭＳ Ｐゴシック") meet the Japanese fonts installed on a Linux desktop.
class JapaneseFonts
{
public:
    static const QString& gothic(); // "ＭＳ ゴシック"
    static const QString& pGothic(); // "ＭＳ Ｐゴシック"

    // Registers the installed stand-ins for the design names with Qt's font matching; repeat calls are
    // harmless.
    static void installSubstitutes();
    // A font of a design name; the stand-in applies when the design font itself is not installed.
    static QFont font(const QString& designFamily, qreal pointSize);
};

} // namespace velmoro
