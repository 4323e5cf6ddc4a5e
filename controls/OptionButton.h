#pragma once

#include "controls/ChoiceButton.h"

namespace velmoro {

// A round option button sized from its caption ("一発", "じわじわ").
class OptionButton : public ChoiceButton
{
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent = nullptr);

protected:
    void applySizeRules() override;
};

} // namespace velmoro
