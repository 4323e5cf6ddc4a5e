#include "ProgramFactories.h"

#include "engine/ProgramContext.h"
#include "engine/ProgramLogics.h"
#include "framework/IFAllocator.h"
#include "framework/LogicAllocator.h"
#include "windows/MainWindow.h"

namespace velmoro::ProgramFactories {

std::shared_ptr<LogicAllocator> Logic(ProgramContext& program)
{
    return ProgramLogics::All(program);
}

std::shared_ptr<IFAllocator> Interfaces(ProgramContext& program)
{
    auto windows = std::make_shared<IFAllocator>();
    ProgramLogics::RegisterQueueWindows(*windows, program);
    windows->Register(QStringLiteral("Main"), [&program] {
        return std::make_unique<MainWindow>([&program] { return program.countdownSeconds; }, program.settingsPath);
    });
    return windows;
}

} // namespace velmoro::ProgramFactories
