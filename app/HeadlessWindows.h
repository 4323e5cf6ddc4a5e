#pragma once

#include <functional>
#include <memory>

namespace velmoro {

class WindowFactory;
class DriverFactory;
struct ProgramContext;

// The program's interfaces when it runs without a screen: the queue windows are the real ones (they
// are never shown anyway), every other window is absent. The main window's place keeps the countdown
// going, the account window's place says that an account is needed and how to give one.
namespace HeadlessWindows {

// onMainUnloaded: the program ends with the main window's place, as it ends with the main window.
void addTo(WindowFactory& windows,
           DriverFactory& drivers,
           ProgramContext& program,
           std::function<void()> onMainUnloaded);

} // namespace HeadlessWindows
} // namespace velmoro
