#pragma once

#include "base/Value.h"

#include <QPointer>

class QMdiArea;

namespace velmoro {

class InterfaceDriver;
class InterfaceManager;

// The one way back from a driver to the interface manager.
class DriverBridge
{
public:
    explicit DriverBridge(InterfaceManager* manager);

    InterfaceManager* IFM() const { return m_manager; }
    InterfaceDriver* driver() const { return m_driver; }
    void setDriver(InterfaceDriver* driver) { m_driver = driver; }

    void sendData(const QString& decisionId,
                  const QString& areaKeyword,
                  const QString& keyword,
                  const QString& indexKey,
                  const velmoro::Value& value);
    void sendMessage(const QString& decisionId, const QString& areaKeyword, const QString& message);

    // The frame window's child-window area, shared by every driver of the manager.
    QMdiArea* frameArea() const;
    void setFrameArea(QMdiArea* area);

private:
    InterfaceManager* m_manager;
    InterfaceDriver* m_driver = nullptr;
};

} // namespace velmoro
