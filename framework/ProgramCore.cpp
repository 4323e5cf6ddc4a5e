#include "ProgramCore.h"

#include "framework/DataBag.h"
#include "framework/InterfaceManager.h"
#include "framework/LogicManager.h"

namespace velmoro {

ProgramCore::ProgramCore(const InterfaceManagerFactory& makeInterfaceManager)
    : m_mainBag(std::make_unique<DataBag>())
{
    connect(m_mainBag.get(), &DataBag::Changed, this, &ProgramCore::onMainBagChanged);
    connect(m_mainBag.get(), &DataBag::Loaded, this, &ProgramCore::onMainBagLoaded);
    m_interfaceManager
        = makeInterfaceManager ? makeInterfaceManager(*this, *m_mainBag) : InterfaceManager::create(*this, *m_mainBag);
    m_logicManager = std::make_unique<LogicManager>(this, m_mainBag.get());
}

ProgramCore::~ProgramCore()
{
    // Windows go first: unloading one may still relay through the managers and the bag.
    m_interfaceManager.reset();
    m_logicManager.reset();
    m_mainBag.reset();
}

void ProgramCore::SetLogicAllocator(std::shared_ptr<LogicAllocator> allocator)
{
    m_logicManager->SetLogicAllocator(std::move(allocator));
}

void ProgramCore::SetIFDriverAllocator(std::shared_ptr<DriverFactory> allocator)
{
    if (m_interfaceManager)
        m_interfaceManager->SetIFDriverAllocator(std::move(allocator));
}

void ProgramCore::SetIFAllocator(std::shared_ptr<WindowFactory> allocator)
{
    if (m_interfaceManager)
        m_interfaceManager->SetIFAllocator(std::move(allocator));
}

void ProgramCore::SendMessage(const QString& areaKeyword, const QString& message, const QString& decisionId)
{
    m_logicManager->DeliverMessage(decisionId, areaKeyword, message);
}

void ProgramCore::SendData(const QString& areaKeyword,
                           const QString& keyword,
                           const QString& indexKey,
                           const Value& value,
                           const QString& decisionId)
{
    m_mainBag->setValue(decisionId, areaKeyword, keyword, indexKey, value);
}

void ProgramCore::RelayDataFromIF(const QString& decisionId,
                                  const QString& areaKeyword,
                                  const QString& keyword,
                                  const QString& indexKey,
                                  const Value& value)
{
    SendData(areaKeyword, keyword, indexKey, value, decisionId);
}

void ProgramCore::RelayMessageFromIF(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    SendMessage(areaKeyword, message, decisionId);
}

void ProgramCore::RelayDataFromLogic(const QString& decisionId,
                                     const QString& areaKeyword,
                                     const QString& keyword,
                                     const QString& indexKey,
                                     const Value& value)
{
    SendData(areaKeyword, keyword, indexKey, value, decisionId);
}

void ProgramCore::RelayMessageFromLogic(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    SendMessage(areaKeyword, message, decisionId);
}

void ProgramCore::RelayIFCommand(const QString& decisionId,
                                 const QString& areaKeyword,
                                 const QString& ifKeyword,
                                 const QString& command)
{
    if (m_interfaceManager)
        m_interfaceManager->ReceiveIFCommand(decisionId, areaKeyword, ifKeyword, command);
}

void ProgramCore::RelayLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (m_interfaceManager)
        m_interfaceManager->LoadInterface(decisionId, areaKeyword, ifKeyword);
}

void ProgramCore::RelayUnloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (m_interfaceManager)
        m_interfaceManager->UnloadInterface(decisionId, areaKeyword, ifKeyword);
}

void ProgramCore::RelayClearInterface(const QString& decisionId)
{
    if (m_interfaceManager)
        m_interfaceManager->ClearInterface(decisionId);
}

void ProgramCore::NotifyLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    m_logicManager->DeliverLoadInterface(decisionId, areaKeyword, ifKeyword);
}

void ProgramCore::NotifyUnloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    m_logicManager->DeliverUnloadInterface(decisionId, areaKeyword, ifKeyword);
}

void ProgramCore::onMainBagChanged(const QString& decisionId,
                                   const QString& areaKeyword,
                                   const QString& keyword,
                                   const QString& indexKey,
                                   const Value& value)
{
    // Windows always see a change before the logic does.
    if (m_interfaceManager)
        m_interfaceManager->ReceiveData(decisionId, areaKeyword, keyword, indexKey, value);
    m_logicManager->DeliverData(decisionId, areaKeyword, keyword, indexKey, value);
}

void ProgramCore::onMainBagLoaded(const QString& decisionId,
                                  const QString& rootKeyword,
                                  const QString& keyword,
                                  const QString& indexKey,
                                  const Value& value)
{
    if (m_interfaceManager)
        m_interfaceManager->ReceiveData(decisionId, rootKeyword, keyword, indexKey, value);
}

} // namespace velmoro
