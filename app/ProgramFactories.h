#pragma once

#include <memory>

namespace velmoro {

class WindowFactory;
class LogicAllocator;
struct ProgramContext;

// The one place where the framework learns the program's class names: area keyword to logic class,
// interface keyword to window.
namespace ProgramFactories {

std::shared_ptr<LogicAllocator> logic(ProgramContext& program);
std::shared_ptr<WindowFactory> interfaces(ProgramContext& program);

} // namespace ProgramFactories
} // namespace velmoro
