#pragma once

#include <QPoint>

#include <functional>

class QEvent;
class QWidget;

namespace velmoro {

// A control whose input means something only against what it shows at that moment: a list whose rows
// may move while a locked window holds the input. When input meant for it is held, the control says
// what the input meant then, and that is what is carried out in the input's turn.
class HeldInputTarget
{
public:
    struct Input
    {
        const QEvent& event;
        // The widget inside the control the input is meant for: the one that has (or will have) the
        // focus for keys, the one under the pointer for clicks.
        QWidget* meant;
        // Clicks: the pointer's place in meant.
        QPoint at;
    };
    // Runs in the input's turn instead of handing the event over; true hands the event over as well.
    using Turn = std::function<bool()>;

    // An empty turn: the event is handed over as it was held.
    virtual Turn aimHeld(const Input& input) = 0;

protected:
    ~HeldInputTarget() = default;
};

} // namespace velmoro
