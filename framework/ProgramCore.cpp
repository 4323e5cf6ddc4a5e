/*
 * Builds and owns the main data bag, the interface manager and the logic manager, and joins them.
 * Requests from windows and logic both go into sendData, which writes the bag, and into
 * sendMessage, which goes to the logic manager. Interface requests go to the interface manager,
 * and interface load and unload notices go to the logic manager. Changes reach windows and logic
 * only through the bag's changed and loaded signals, which this class handles. The interface
 * manager may be null, so every use of it is checked, while the bag and the logic manager are
 * always present after construction.
 */
#include "ProgramCore.h"

#include "framework/DataBag.h"
#include "framework/InterfaceManager.h"
#include "framework/LogicManager.h"

namespace velmoro {

// The bag is created and its signals connected before either manager exists. The factory receives
// this core and the bag, and an empty factory falls back to InterfaceManager::create.
ProgramCore::ProgramCore(const InterfaceManagerFactory& makeInterfaceManager)
    : m_mainBag(std::make_unique<DataBag>())
{
    connect(m_mainBag.get(), &DataBag::changed, this, &ProgramCore::onMainBagChanged);
    connect(m_mainBag.get(), &DataBag::loaded, this, &ProgramCore::onMainBagLoaded);
    m_interfaceManager
        = makeInterfaceManager ? makeInterfaceManager(*this, *m_mainBag) : InterfaceManager::create(*this, *m_mainBag);
    // The logic manager is given raw pointers to the core and the bag, so it must be destroyed
    // before either of them.
    m_logicManager = std::make_unique<LogicManager>(this, m_mainBag.get());
}

ProgramCore::~ProgramCore()
{
    // Windows go first: unloading one may still relay through the managers and the bag.
    m_interfaceManager.reset();
    // The logic manager goes before the bag because it holds a pointer to it.
    m_logicManager.reset();
    m_mainBag.reset();
}

// No null check is needed because the constructor always creates the logic manager.
void ProgramCore::setLogicAllocator(std::shared_ptr<LogicAllocator> allocator)
{
    m_logicManager->setLogicAllocator(std::move(allocator));
}

// Without an interface manager the allocator is dropped, not kept for later.
void ProgramCore::setIFDriverAllocator(std::shared_ptr<DriverFactory> allocator)
{
    if (m_interfaceManager)
        m_interfaceManager->setIFDriverAllocator(std::move(allocator));
}

void ProgramCore::setIFAllocator(std::shared_ptr<WindowFactory> allocator)
{
    if (m_interfaceManager)
        m_interfaceManager->setIFAllocator(std::move(allocator));
}

// The arguments arrive as area, message, decision, and the logic manager receives them reordered
// as decision, area, message. Messages go to logic only, never to windows.
void ProgramCore::sendMessage(const QString& areaKeyword, const QString& message, const QString& decisionId)
{
    m_logicManager->deliverMessage(decisionId, areaKeyword, message);
}

// Only writes the bag; windows and logic hear of the change through onMainBagChanged, not from
// here.
void ProgramCore::sendData(const QString& areaKeyword,
                           const QString& keyword,
                           const QString& indexKey,
                           const Value& value,
                           const QString& decisionId)
{
    m_mainBag->setValue(decisionId, areaKeyword, keyword, indexKey, value);
}

// Window and logic data take the same route, so the bag does not record which side sent a value.
void ProgramCore::relayDataFromIF(const QString& decisionId,
                                  const QString& areaKeyword,
                                  const QString& keyword,
                                  const QString& indexKey,
                                  const Value& value)
{
    sendData(areaKeyword, keyword, indexKey, value, decisionId);
}

void ProgramCore::relayMessageFromIF(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    sendMessage(areaKeyword, message, decisionId);
}

void ProgramCore::relayDataFromLogic(const QString& decisionId,
                                     const QString& areaKeyword,
                                     const QString& keyword,
                                     const QString& indexKey,
                                     const Value& value)
{
    sendData(areaKeyword, keyword, indexKey, value, decisionId);
}

void ProgramCore::relayMessageFromLogic(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    sendMessage(areaKeyword, message, decisionId);
}

// Dropped when the factory produced no interface manager.
void ProgramCore::relayIFCommand(const QString& decisionId,
                                 const QString& areaKeyword,
                                 const QString& ifKeyword,
                                 const QString& command)
{
    if (m_interfaceManager)
        m_interfaceManager->receiveIFCommand(decisionId, areaKeyword, ifKeyword, command);
}

void ProgramCore::relayLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (m_interfaceManager)
        m_interfaceManager->loadInterface(decisionId, areaKeyword, ifKeyword);
}

void ProgramCore::relayUnloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (m_interfaceManager)
        m_interfaceManager->unloadInterface(decisionId, areaKeyword, ifKeyword);
}

void ProgramCore::relayClearInterface(const QString& decisionId)
{
    if (m_interfaceManager)
        m_interfaceManager->clearInterface(decisionId);
}

// Windows report that an interface was loaded, and the logic manager passes it on.
void ProgramCore::notifyLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    m_logicManager->deliverLoadInterface(decisionId, areaKeyword, ifKeyword);
}

void ProgramCore::notifyUnloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    m_logicManager->deliverUnloadInterface(decisionId, areaKeyword, ifKeyword);
}

void ProgramCore::onMainBagChanged(const QString& decisionId,
                                   const QString& areaKeyword,
                                   const QString& keyword,
                                   const QString& indexKey,
                                   const Value& value)
{
    // Windows always see a change before the logic does.
    if (m_interfaceManager)
        m_interfaceManager->receiveData(decisionId, areaKeyword, keyword, indexKey, value);
    // The logic is told whether or not an interface manager exists.
    m_logicManager->deliverData(decisionId, areaKeyword, keyword, indexKey, value);
}

// A loaded value goes to windows only, with the root keyword in the area slot, and logic classes
// are not notified.
void ProgramCore::onMainBagLoaded(const QString& decisionId,
                                  const QString& rootKeyword,
                                  const QString& keyword,
                                  const QString& indexKey,
                                  const Value& value)
{
    if (m_interfaceManager)
        m_interfaceManager->receiveData(decisionId, rootKeyword, keyword, indexKey, value);
}

} // namespace velmoro
