/*
 * Builds the allocator with the window driver registered; each request makes a new FormDriver.
 */
#include "IFDriverAllocator.h"

#include "framework/FormDriver.h"

namespace velmoro {

IFDriverAllocator::IFDriverAllocator()
{
    Register(FormDriver::DriverName, [] { return std::make_unique<FormDriver>(); });
}

} // namespace velmoro
