/*
 * FormDriver is registered under its DriverName, so getDriver makes a new one per call.
 */
#include "DriverFactory.h"

#include "framework/FormDriver.h"

namespace velmoro {

DriverFactory::DriverFactory()
{
    add(FormDriver::DriverName, [] { return std::make_unique<FormDriver>(); });
}

} // namespace velmoro
