#include "DriverFactory.h"

#include "framework/FormDriver.h"

namespace velmoro {

DriverFactory::DriverFactory()
{
    Register(FormDriver::DriverName, [] { return std::make_unique<FormDriver>(); });
}

} // namespace velmoro
