#pragma once

#include <memory>

namespace velmoro {

class AuctionSession;
class IFAllocator;
class LogicAllocator;

// The one place where the framework learns the program's class names: area keyword to logic class,
// interface keyword to window.
namespace ProgramFactories {

std::shared_ptr<LogicAllocator> Logic();
std::shared_ptr<IFAllocator> Interfaces(AuctionSession& session);

} // namespace ProgramFactories
} // namespace velmoro
