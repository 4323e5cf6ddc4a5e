/*
 * A tick box whose design value 2 shows the grey, partly ticked state; every other value is stored
 * as 0 or 1.
 */
#include "CheckBox.h"

#include "framework/Twips.h"

#include <QCheckBox>

namespace velmoro {

CheckBox::CheckBox(QWidget* parent)
    : TwoStateButton(new QCheckBox, parent)
{
    const int least = Twips::toPixels(200, this);
    setMinimumSize(least, least);
}

void CheckBox::setValue(int value)
{
    // This undoes the forced enabling of an earlier grey value before the new value is shown.
    setEnabled(gdEnabled());
    auto* box = static_cast<QCheckBox*>(innerButton());
    if (value == 2) {
        setEnabled(true);
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        storeValue(2);
        return;
    }
    // For example, 5 is stored and shown as 1, ticked.
    const int stored = value == 0 ? 0 : 1;
    box->setTristate(false);
    box->setCheckState(stored ? Qt::Checked : Qt::Unchecked);
    storeValue(stored);
}

} // namespace velmoro
