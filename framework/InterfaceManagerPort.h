/*
 * The abstract interface the core calls for the window side: setting the two factories, loading,
 * unloading and clearing interfaces, and passing data and commands to them.
 * InterfaceManager::create returns the default implementation behind it.
 */
#pragma once

#include "base/Value.h"

#include <memory>

namespace velmoro {

class WindowFactory;
class DriverFactory;

// What the core needs of the interface manager: the windows' side of every relay.
class InterfaceManagerPort
{
public:
    // Virtual because create hands the implementation out as a unique_ptr to this base, which
    // deletes it through this type.
    virtual ~InterfaceManagerPort() = default;

    virtual void setIFDriverAllocator(std::shared_ptr<DriverFactory> allocator) = 0;
    virtual void setIFAllocator(std::shared_ptr<WindowFactory> allocator) = 0;
    virtual void receiveData(const QString& decisionId,
                             const QString& areaKeyword,
                             const QString& keyword,
                             const QString& indexKey,
                             const velmoro::Value& value)
        = 0;
    virtual void receiveIFCommand(const QString& decisionId,
                                  const QString& areaKeyword,
                                  const QString& ifKeyword,
                                  const QString& command)
        = 0;
    virtual void loadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword) = 0;
    virtual void unloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword) = 0;
    virtual void clearInterface(const QString& decisionId) = 0;
};

} // namespace velmoro
