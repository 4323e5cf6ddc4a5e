#pragma once

#include "framework/InterfaceDriver.h"

#include "framework/FactoryTable.h"

namespace velmoro {

// Turns a driver name into a new driver. Knows the window driver "VBForm" from the start.
class DriverFactory
{
public:
    using Factory = FactoryTable<InterfaceDriver>::Factory;

    DriverFactory();
    void add(const QString& driverName, Factory factory) { m_table.add(driverName, std::move(factory)); }
    std::unique_ptr<InterfaceDriver> getDriver(const QString& driverName) const { return m_table.make(driverName); }

private:
    FactoryTable<InterfaceDriver> m_table;
};

} // namespace velmoro
