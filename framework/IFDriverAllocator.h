#pragma once

#include "framework/IFDriver.h"

#include <functional>
#include <map>

namespace velmoro {

// Turns a driver name into a new driver. Knows the window driver "VBForm" from the start.
class IFDriverAllocator
{
public:
    using Factory = std::function<std::unique_ptr<IFDriver>()>;

    IFDriverAllocator();
    void Register(const QString& driverName, Factory factory);
    std::unique_ptr<IFDriver> GetDriver(const QString& driverName) const;

private:
    std::map<QString, Factory> m_factories;
};

} // namespace velmoro
