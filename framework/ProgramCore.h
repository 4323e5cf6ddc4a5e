/*
 * Declares the core that owns the main bag and both managers, and routes traffic between logic
 * classes and windows. Its members are held by unique_ptr to forward-declared types, so
 * construction and destruction live in the source file. Relay methods take arguments in decision,
 * area order, while sendData and sendMessage take the area first and a decision that defaults to
 * empty. Accessors hand out references to the bag and the logic manager, but only a pointer to the
 * interface manager, because that manager may be absent.
 */
#pragma once

#include "base/Value.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmoro {

class DataBag;
class WindowFactory;
class DriverFactory;
class InterfaceManagerPort;
class LogicAllocator;
class LogicManager;

// Wires the framework together: owns the main data bag, the interface manager and the logic manager,
// and relays data, messages and interface requests between logic classes and windows.
class ProgramCore : public QObject
{
    Q_OBJECT
public:
    using InterfaceManagerFactory = std::function<std::unique_ptr<InterfaceManagerPort>(ProgramCore&, DataBag&)>;

    // makeInterfaceManager builds the windows' side; without it the core builds the InterfaceManager.
    explicit ProgramCore(const InterfaceManagerFactory& makeInterfaceManager = {});
    // Defined out of line because the members are unique_ptrs to types that are complete only in
    // the source file, and it sets the order in which they are freed.
    ~ProgramCore() override;

    void setLogicAllocator(std::shared_ptr<LogicAllocator> allocator);
    // This setter and the next do nothing when there is no interface manager.
    void setIFDriverAllocator(std::shared_ptr<DriverFactory> allocator);
    void setIFAllocator(std::shared_ptr<WindowFactory> allocator);

    // An empty decisionId is passed on as an empty string, not replaced by any current decision.
    void sendMessage(const QString& areaKeyword, const QString& message, const QString& decisionId = {});
    void sendData(const QString& areaKeyword,
                  const QString& keyword,
                  const QString& indexKey,
                  const velmoro::Value& value,
                  const QString& decisionId = {});

    // The relay methods put the decision first; they reorder and forward to sendData, sendMessage
    // or the interface manager.
    void relayDataFromIF(const QString& decisionId,
                         const QString& areaKeyword,
                         const QString& keyword,
                         const QString& indexKey,
                         const velmoro::Value& value);
    void relayMessageFromIF(const QString& decisionId, const QString& areaKeyword, const QString& message);
    void relayDataFromLogic(const QString& decisionId,
                            const QString& areaKeyword,
                            const QString& keyword,
                            const QString& indexKey,
                            const velmoro::Value& value);
    void relayMessageFromLogic(const QString& decisionId, const QString& areaKeyword, const QString& message);
    void relayIFCommand(const QString& decisionId,
                        const QString& areaKeyword,
                        const QString& ifKeyword,
                        const QString& command);
    void relayLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    void relayUnloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    void relayClearInterface(const QString& decisionId);
    // Both notify methods carry interface load and unload events to the logic manager only.
    void notifyLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    void notifyUnloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);

    // Dereferences without a check; valid for the core's whole life because the constructor always
    // creates the bag.
    DataBag& mainDataBag() const { return *m_mainBag; }
    LogicManager& logicManager() const { return *m_logicManager; }
    // Null when the factory returned no interface manager.
    InterfaceManagerPort* interfaceManager() const { return m_interfaceManager.get(); }

private:
    // Connected to the bag's changed signal; feeds windows, then logic.
    void onMainBagChanged(const QString& decisionId,
                          const QString& areaKeyword,
                          const QString& keyword,
                          const QString& indexKey,
                          const velmoro::Value& value);
    void onMainBagLoaded(const QString& decisionId,
                         const QString& rootKeyword,
                         const QString& keyword,
                         const QString& indexKey,
                         const velmoro::Value& value);

    // Declared before the managers so it is built first and can be handed to them.
    std::unique_ptr<DataBag> m_mainBag;
    std::unique_ptr<InterfaceManagerPort> m_interfaceManager;
    std::unique_ptr<LogicManager> m_logicManager;
};

} // namespace velmoro
