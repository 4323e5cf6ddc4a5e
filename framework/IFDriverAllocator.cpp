#include "IFDriverAllocator.h"

#include "framework/FormDriver.h"

namespace velmoro {

IFDriverAllocator::IFDriverAllocator()
{
    Register(FormDriver::DriverName, [] { return std::make_unique<FormDriver>(); });
}

void IFDriverAllocator::Register(const QString& driverName, Factory factory)
{
    m_factories[driverName] = std::move(factory);
}

std::unique_ptr<IFDriver> IFDriverAllocator::GetDriver(const QString& driverName) const
{
    const auto it = m_factories.find(driverName);
    return it == m_factories.end() ? nullptr : it->second();
}

} // namespace velmoro
