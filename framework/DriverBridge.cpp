/*
 * Forwards a driver's data, messages and frame-area requests to its InterfaceManager. The driver
 * pointer is only held here. Without a manager, each forward does nothing.
 */
#include "DriverBridge.h"

#include "framework/InterfaceManager.h"

namespace velmoro {

DriverBridge::DriverBridge(InterfaceManager* manager)
    : m_manager(manager)
{
}

void DriverBridge::sendData(const QString& decisionId,
                            const QString& areaKeyword,
                            const QString& keyword,
                            const QString& indexKey,
                            const Value& value)
{
    if (m_manager)
        m_manager->receiveDataFromIF(decisionId, areaKeyword, keyword, indexKey, value);
}

void DriverBridge::sendMessage(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    if (m_manager)
        m_manager->receiveMessageFromIF(decisionId, areaKeyword, message);
}

QMdiArea* DriverBridge::frameArea() const
{
    // Without a manager there is no frame area, which FormDriver::placeInHost treats as having no
    // frame.
    return m_manager ? m_manager->frameArea() : nullptr;
}

void DriverBridge::setFrameArea(QMdiArea* area)
{
    if (m_manager)
        m_manager->setFrameArea(area);
}

} // namespace velmoro
