#include "StartUp.h"

#include "framework/CorvelCoreClass.h"
#include "framework/LogicAllocator.h"
#include "framework/NoMultipleStartup.h"

#include <memory>

namespace velmoro::StartUp {

namespace {
std::unique_ptr<CorvelCoreClass> programCore;
} // namespace

void Main()
{
    NoMultipleStartup::CheckPrevInstance(QString(), true, QString());
    programCore = std::make_unique<CorvelCoreClass>();
    auto logicAllocator = std::make_shared<LogicAllocator>();
    programCore->SetLogicAllocator(logicAllocator);
    programCore->SendMessage(QStringLiteral("Main"), QStringLiteral("開始"));
}

CorvelCoreClass* Core()
{
    return programCore.get();
}

void Shutdown()
{
    programCore.reset();
}

} // namespace velmoro::StartUp
