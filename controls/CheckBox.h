#pragma once

#include "controls/TwoStateButton.h"

namespace velmoro {

// A tick box: 0 clear, 1 ticked, 2 grey (shown enabled whatever gdEnabled says); other values tick.
class CheckBox : public TwoStateButton
{
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    void setValue(int value) override;
};

} // namespace velmoro
