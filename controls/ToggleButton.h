#pragma once

#include "controls/TwoStateButton.h"

namespace velmoro {

// A push button that stays down while its value is 1 (the account window's 登録/解除).
class ToggleButton : public TwoStateButton
{
    Q_OBJECT
public:
    explicit ToggleButton(QWidget* parent = nullptr);
    void setValue(int value) override;
};

} // namespace velmoro
