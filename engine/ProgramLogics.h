#pragma once

#include <memory>

namespace velmoro {

class WindowFactory;
class LogicAllocator;
struct ProgramContext;

// Area keyword to logic class for every area of the program, and the hidden queue windows the logics
// talk through. The program and the tests build the same logic from here; only the visible windows differ.
namespace ProgramLogics {

std::shared_ptr<LogicAllocator> all(ProgramContext& program);
void registerQueueWindows(WindowFactory& windows, ProgramContext& program);

} // namespace ProgramLogics
} // namespace velmoro
