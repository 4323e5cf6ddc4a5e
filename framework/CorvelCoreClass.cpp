/*
 * A hub joining the data bag, the interface manager and the logic manager. Data from windows or
 * logic is written into the bag, and the bag's Changed signal fans it out to windows first and
 * then to logic. Messages skip the bag and go to the logic manager only. Interface load, unload,
 * clear and command calls from logic go to the interface manager, and its load notices come back
 * to logic. All three are owned here; every interface-manager call is guarded for null, while the
 * logic manager is used unguarded.
 */
#include "CorvelCoreClass.h"

#include "framework/DataBag.h"
#include "framework/IFManagerClass.h"
#include "framework/LogicManagerClass.h"

namespace velmoro {

CorvelCoreClass::CorvelCoreClass(const InterfaceManagerFactory& makeInterfaceManager)
    : m_mainBag(std::make_unique<DataBag>())
{
    // Changed reaches both managers, while Loaded reaches windows only.
    connect(m_mainBag.get(), &DataBag::Changed, this, &CorvelCoreClass::onMainBagChanged);
    connect(m_mainBag.get(), &DataBag::Loaded, this, &CorvelCoreClass::onMainBagLoaded);
    // A supplied factory takes precedence over IFManagerClass::create; both are given this hub and
    // the bag.
    m_interfaceManager
        = makeInterfaceManager ? makeInterfaceManager(*this, *m_mainBag) : IFManagerClass::create(*this, *m_mainBag);
    // Gets raw pointers to this hub and the bag; the destructor resets it before the bag, so the
    // bag outlives it.
    m_logicManager = std::make_unique<LogicManagerClass>(this, m_mainBag.get());
}

CorvelCoreClass::~CorvelCoreClass()
{
    // Windows go first: unloading one may still relay through the managers and the bag.
    m_interfaceManager.reset();
    // Before the bag, because the logic manager holds a raw pointer to it.
    m_logicManager.reset();
    m_mainBag.reset();
}

void CorvelCoreClass::SetLogicAllocator(std::shared_ptr<LogicAllocator> allocator)
{
    m_logicManager->SetLogicAllocator(std::move(allocator));
}

void CorvelCoreClass::SetIFDriverAllocator(std::shared_ptr<IFDriverAllocator> allocator)
{
    if (m_interfaceManager)
        m_interfaceManager->SetIFDriverAllocator(std::move(allocator));
}

void CorvelCoreClass::SetIFAllocator(std::shared_ptr<IFAllocator> allocator)
{
    if (m_interfaceManager)
        m_interfaceManager->SetIFAllocator(std::move(allocator));
}

void CorvelCoreClass::SendMessage(const QString& areaKeyword, const QString& message, const QString& decisionId)
{
    // The decision ID comes last here but first in DeliverMessage; the message is not stored in
    // the bag.
    m_logicManager->DeliverMessage(decisionId, areaKeyword, message);
}

void CorvelCoreClass::SendData(const QString& areaKeyword,
                               const QString& keyword,
                               const QString& indexKey,
                               const Value& value,
                               const QString& decisionId)
{
    // Nothing is delivered here; delivery to windows and logic happens in onMainBagChanged, from
    // the bag's Changed signal.
    m_mainBag->setValue(decisionId, areaKeyword, keyword, indexKey, value);
}

void CorvelCoreClass::RelayDataFromIF(const QString& decisionId,
                                      const QString& areaKeyword,
                                      const QString& keyword,
                                      const QString& indexKey,
                                      const Value& value)
{
    // A window's value takes the same path as logic's: into the bag, then out to both managers
    // from onMainBagChanged.
    SendData(areaKeyword, keyword, indexKey, value, decisionId);
}

void CorvelCoreClass::RelayMessageFromIF(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    // A window's message reaches the logic manager only, never other windows.
    SendMessage(areaKeyword, message, decisionId);
}

void CorvelCoreClass::RelayDataFromLogic(const QString& decisionId,
                                         const QString& areaKeyword,
                                         const QString& keyword,
                                         const QString& indexKey,
                                         const Value& value)
{
    SendData(areaKeyword, keyword, indexKey, value, decisionId);
}

void CorvelCoreClass::RelayMessageFromLogic(const QString& decisionId,
                                            const QString& areaKeyword,
                                            const QString& message)
{
    // Logic's messages also go to the logic manager; windows get commands through RelayIFCommand
    // instead.
    SendMessage(areaKeyword, message, decisionId);
}

void CorvelCoreClass::RelayIFCommand(const QString& decisionId,
                                     const QString& areaKeyword,
                                     const QString& ifKeyword,
                                     const QString& command)
{
    // The command text is passed on unchanged with its decision ID, area and interface keywords.
    if (m_interfaceManager)
        m_interfaceManager->ReceiveIFCommand(decisionId, areaKeyword, ifKeyword, command);
}

void CorvelCoreClass::RelayLoadInterface(const QString& decisionId,
                                         const QString& areaKeyword,
                                         const QString& ifKeyword)
{
    if (m_interfaceManager)
        m_interfaceManager->LoadInterface(decisionId, areaKeyword, ifKeyword);
}

void CorvelCoreClass::RelayUnloadInterface(const QString& decisionId,
                                           const QString& areaKeyword,
                                           const QString& ifKeyword)
{
    if (m_interfaceManager)
        m_interfaceManager->UnloadInterface(decisionId, areaKeyword, ifKeyword);
}

void CorvelCoreClass::RelayClearInterface(const QString& decisionId)
{
    // Drops every interface of the one decision ID.
    if (m_interfaceManager)
        m_interfaceManager->ClearInterface(decisionId);
}

void CorvelCoreClass::NotifyLoadInterface(const QString& decisionId,
                                          const QString& areaKeyword,
                                          const QString& ifKeyword)
{
    // The interface manager's load and unload notices reach logic only through these two calls.
    m_logicManager->DeliverLoadInterface(decisionId, areaKeyword, ifKeyword);
}

void CorvelCoreClass::NotifyUnloadInterface(const QString& decisionId,
                                            const QString& areaKeyword,
                                            const QString& ifKeyword)
{
    m_logicManager->DeliverUnloadInterface(decisionId, areaKeyword, ifKeyword);
}

void CorvelCoreClass::onMainBagChanged(const QString& decisionId,
                                       const QString& areaKeyword,
                                       const QString& keyword,
                                       const QString& indexKey,
                                       const Value& value)
{
    // Windows always see a change before the logic does.
    if (m_interfaceManager)
        m_interfaceManager->ReceiveData(decisionId, areaKeyword, keyword, indexKey, value);
    // Called after the interface manager, which keeps the windows-first order.
    m_logicManager->DeliverData(decisionId, areaKeyword, keyword, indexKey, value);
}

void CorvelCoreClass::onMainBagLoaded(const QString& decisionId,
                                      const QString& rootKeyword,
                                      const QString& keyword,
                                      const QString& indexKey,
                                      const Value& value)
{
    // Loaded values go to windows only, with the root keyword in the area keyword's place; logic
    // is not told.
    if (m_interfaceManager)
        m_interfaceManager->ReceiveData(decisionId, rootKeyword, keyword, indexKey, value);
}

} // namespace velmoro
