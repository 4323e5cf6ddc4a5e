#include "ProgramFactories.h"

#include "engine/ProgramLogics.h"
#include "framework/IFAllocator.h"
#include "framework/LogicAllocator.h"

namespace velmoro::ProgramFactories {

std::shared_ptr<LogicAllocator> Logic(ProgramContext& program)
{
    return ProgramLogics::All(program);
}

std::shared_ptr<IFAllocator> Interfaces(ProgramContext& program)
{
    auto windows = std::make_shared<IFAllocator>();
    ProgramLogics::RegisterQueueWindows(*windows, program);
    return windows;
}

} // namespace velmoro::ProgramFactories
