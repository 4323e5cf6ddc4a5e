#pragma once

#include "support/WindowTestKit.h"

#include "base/Value.h"

#include <map>
#include <ostream>

namespace velmoro {

// Values in failure messages as their type and text.
inline void PrintTo(const Value& value, std::ostream* os)
{
    *os << value.typeName().toStdString() << ' ' << '"' << value.toString().toStdString() << '"';
}

} // namespace velmoro

namespace velmoro::test {

// The panel windows in the framework as the program runs them, inside a frame window "Main", with
// recording logics in place of theirs: what a window sends shows as the logic's journal lines
// ("logic グルーピング receiveMessage BTグループA"), and the test plays the logic's part.
class PanelHarness : public testkit::FrameworkHarness
{
public:
    PanelHarness();

    // Loads the window of its area (interface keyword = area keyword), after the frame, and shows it.
    template <typename Window>
    Window* open()
    {
        return qobject_cast<Window*>(openArea(Window::keyword()));
    }
    QWidget* openArea(const QString& area);
    // Loads and shows the frame window once.
    QWidget* openFrame();

    // Window data as the main logic sends it to a window (an interface data command).
    void windowData(const QString& area, const QString& keyword, const Value& value, const QString& indexKey = {});
    // A value of the area's data bag, as the logic reads it.
    Value areaValue(const QString& area, const QString& keyword) const;
    // The value last written to the area's keyword, with the type it was sent as (the bag keeps every
    // whole number as a 32-bit one).
    Value sentValue(const QString& area, const QString& keyword) const;

private:
    std::map<std::pair<QString, QString>, Value> m_sent;
};

} // namespace velmoro::test
