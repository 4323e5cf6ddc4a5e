/*
 * Forwards a driver's data, messages and frame-area requests to its interface manager; with no
 * manager, sends are dropped and the frame area reads as null.
 */
#include "IFDriverBridge.h"

#include "framework/IFManagerClass.h"

namespace velmoro {

// The manager pointer is only kept, never deleted here.
IFDriverBridge::IFDriverBridge(IFManagerClass* manager)
    : m_manager(manager)
{
}

void IFDriverBridge::SendData(const QString& decisionId,
                              const QString& areaKeyword,
                              const QString& keyword,
                              const QString& indexKey,
                              const Value& value)
{
    if (m_manager)
        m_manager->ReceiveDataFromIF(decisionId, areaKeyword, keyword, indexKey, value);
}

void IFDriverBridge::SendMessage(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    if (m_manager)
        m_manager->ReceiveMessageFromIF(decisionId, areaKeyword, message);
}

// Bridges of one manager all read the same area, since it is held by the manager.
QMdiArea* IFDriverBridge::FrameArea() const
{
    return m_manager ? m_manager->FrameArea() : nullptr;
}

void IFDriverBridge::SetFrameArea(QMdiArea* area)
{
    if (m_manager)
        m_manager->SetFrameArea(area);
}

} // namespace velmoro
