#pragma once

#include "framework/IFDriver.h"

#include "framework/FactoryTable.h"

namespace velmoro {

// Turns a driver name into a new driver. Knows the window driver "VBForm" from the start.
class IFDriverAllocator
{
public:
    using Factory = FactoryTable<IFDriver>::Factory;

    IFDriverAllocator();
    void Register(const QString& driverName, Factory factory) { m_table.Register(driverName, std::move(factory)); }
    std::unique_ptr<IFDriver> GetDriver(const QString& driverName) const { return m_table.Make(driverName); }

private:
    FactoryTable<IFDriver> m_table;
};

} // namespace velmoro
