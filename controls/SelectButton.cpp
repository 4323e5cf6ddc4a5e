/*
 * Puts a push button inside ChoiceButton. It sets a minimum size of 200 twips across and a kanji's
 * height plus 60 twips, so, unlike OptionButton, it may grow.
 */
#include "SelectButton.h"

#include "framework/Twips.h"

#include <QFontMetrics>
#include <QPushButton>

namespace velmoro {

SelectButton::SelectButton(QWidget* parent)
    : ChoiceButton(new QPushButton, parent)
{
    applySizeRules();
}

void SelectButton::applySizeRules()
{
    const int height = QFontMetrics(font()).boundingRect(QStringLiteral("種")).height() + Twips::toPixels(60, this);
    setMinimumSize(Twips::toPixels(200, this), height);
}

} // namespace velmoro
