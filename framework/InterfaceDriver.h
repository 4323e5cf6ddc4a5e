#pragma once

#include "base/Value.h"

#include <QObject>

#include <memory>

class QWidget;

namespace velmoro {

class DriverBridge;

// What the interface manager calls on a driver: the object that knows how to load, show, command and
// unload one kind of interface. A driver owns its interface and its bridge back to the manager.
class InterfaceDriver : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~InterfaceDriver() override = default;

    // Keeps the bridge and makes it point back at this driver.
    virtual void setIFDriverBridge(std::unique_ptr<DriverBridge> bridge) = 0;
    // Takes the interface and tells it the keys it was registered under.
    virtual void setInterface(const QString& decisionId,
                              const QString& areaKeyword,
                              const QString& ifKeyword,
                              std::unique_ptr<QWidget> window)
        = 0;
    virtual void loadInterface() = 0; // contents created, hidden
    virtual void loadComplete() = 0; // shown if it is meant to be shown at once
    virtual void unloadInterface() = 0;
    virtual void receiveIFCommand(const QString& command) = 0;
    virtual void receiveData(const QString& keyword, const QString& indexKey, const velmoro::Value& value) = 0;
};

} // namespace velmoro
