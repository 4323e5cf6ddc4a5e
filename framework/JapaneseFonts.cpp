/*
 * Maps the two design font names to lists of installed Japanese fonts through Qt's font
 * substitution table, which font() fills on each request by calling installSubstitutes. The names
 * and lists are function-local statics, built once on first use.
 */
#include "JapaneseFonts.h"

#include <QStringList>

namespace velmoro {

namespace {

// Fixed-pitch Japanese gothics as packaged by Debian, most likely first.
const QStringList& fixedGothics()
{
    static const QStringList families{QStringLiteral("IPAGothic"),
                                      QStringLiteral("IPAゴシック"),
                                      QStringLiteral("Noto Sans Mono CJK JP"),
                                      QStringLiteral("VL Gothic"),
                                      QStringLiteral("TakaoGothic")};
    return families;
}

const QStringList& proportionalGothics()
{
    // The fixed-pitch families are appended after the proportional ones, so they are tried last
    // for a proportional design.
    static const QStringList families = QStringList{QStringLiteral("IPAPGothic"),
                                                    QStringLiteral("IPA Pゴシック"),
                                                    QStringLiteral("Noto Sans CJK JP"),
                                                    QStringLiteral("VL PGothic"),
                                                    QStringLiteral("TakaoPGothic")}
        + fixedGothics();
    return families;
}

} // namespace

const QString& JapaneseFonts::gothic()
{
    static const QString name = QStringLiteral("ＭＳ ゴシック");
    return name;
}

const QString& JapaneseFonts::pGothic()
{
    static const QString name = QStringLiteral("ＭＳ Ｐゴシック");
    return name;
}

void JapaneseFonts::installSubstitutes()
{
    // Inserts only when the name has no substitutes yet, so repeat calls add no duplicates and a
    // list set earlier by other code is left as it is.
    if (QFont::substitutes(gothic()).isEmpty())
        QFont::insertSubstitutions(gothic(), fixedGothics());
    if (QFont::substitutes(pGothic()).isEmpty())
        QFont::insertSubstitutions(pGothic(), proportionalGothics());
}

QFont JapaneseFonts::font(const QString& designFamily, qreal pointSize)
{
    installSubstitutes();
    QFont font(designFamily);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace velmoro
