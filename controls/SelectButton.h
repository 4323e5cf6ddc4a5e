#pragma once

#include "controls/ChoiceButton.h"

namespace velmoro {

// A push button that stays down while its choice is selected (the main window's panel menu).
class SelectButton : public ChoiceButton
{
    Q_OBJECT
public:
    explicit SelectButton(QWidget* parent = nullptr);

protected:
    void applySizeRules() override;
};

} // namespace velmoro
