/*
 * A checkable push button whose value is always stored as 0 or 1, sized from twips and the font's
 * glyph height.
 */
#include "ToggleButton.h"

#include "framework/Twips.h"

#include <QFontMetrics>
#include <QPushButton>

namespace velmoro {

ToggleButton::ToggleButton(QWidget* parent)
    : TwoStateButton(new QPushButton, parent)
{
    setMinimumSize(Twips::toPixels(200, this),
                   QFontMetrics(font()).boundingRect(QStringLiteral("種")).height() + Twips::toPixels(60, this));
}

void ToggleButton::setValue(int value)
{
    // Any nonzero input counts as 1: setValue(5) checks the button and stores 1.
    const int stored = value != 0 ? 1 : 0;
    innerButton()->setChecked(stored == 1);
    storeValue(stored);
}

} // namespace velmoro
