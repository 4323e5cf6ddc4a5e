#include "DriverBridge.h"

#include "framework/InterfaceManager.h"

namespace velmoro {

DriverBridge::DriverBridge(InterfaceManager* manager)
    : m_manager(manager)
{
}

void DriverBridge::SendData(const QString& decisionId,
                            const QString& areaKeyword,
                            const QString& keyword,
                            const QString& indexKey,
                            const Value& value)
{
    if (m_manager)
        m_manager->ReceiveDataFromIF(decisionId, areaKeyword, keyword, indexKey, value);
}

void DriverBridge::SendMessage(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    if (m_manager)
        m_manager->ReceiveMessageFromIF(decisionId, areaKeyword, message);
}

QMdiArea* DriverBridge::FrameArea() const
{
    return m_manager ? m_manager->FrameArea() : nullptr;
}

void DriverBridge::SetFrameArea(QMdiArea* area)
{
    if (m_manager)
        m_manager->SetFrameArea(area);
}

} // namespace velmoro
