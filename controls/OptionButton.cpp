/*
 * Puts a radio button inside ChoiceButton and fixes its size from the font and the caption.
 */
#include "OptionButton.h"

#include "framework/Twips.h"

#include <QFontMetrics>
#include <QRadioButton>

namespace velmoro {

OptionButton::OptionButton(QWidget* parent)
    : ChoiceButton(new QRadioButton, parent)
{
    applySizeRules();
}

void OptionButton::applySizeRules()
{
    const QFontMetrics metrics(font());
    // An empty caption gets a 200-twip box; otherwise the caption plus one space, plus 250 twips
    // for the round mark and its gap.
    const int width = caption().isEmpty() ? Twips::toPixels(200, this)
                                          : metrics.horizontalAdvance(caption() + u' ') + Twips::toPixels(250, this);
    // Height comes from a kanji's box, so the button is tall enough for Japanese text in any font.
    const int height = metrics.boundingRect(QStringLiteral("種")).height() + Twips::toPixels(115, this);
    setFixedSize(width, height);
}

} // namespace velmoro
