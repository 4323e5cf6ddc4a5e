#pragma once

#include "framework/InterfaceManagerPort.h"
#include "framework/InterfaceRegistry.h"

#include <QMdiArea>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace velmoro {

class ProgramCore;
class DataBag;

// Owns every loaded interface: creates it through the two factories, registers it by (decision ID,
// area keyword, interface keyword), fills a new window with its area's data before showing it, fans data
// and commands out to the matching windows and unloads them singly or all at once, newest first.
class InterfaceManager : public QObject, public InterfaceManagerPort
{
    Q_OBJECT
public:
    InterfaceManager(ProgramCore& core, DataBag& mainDataBag);
    ~InterfaceManager() override;

    void setIFDriverAllocator(std::shared_ptr<DriverFactory> allocator) override;
    void setIFAllocator(std::shared_ptr<WindowFactory> allocator) override;
    void receiveData(const QString& decisionId,
                     const QString& areaKeyword,
                     const QString& keyword,
                     const QString& indexKey,
                     const velmoro::Value& value) override;
    void receiveIFCommand(const QString& decisionId,
                          const QString& areaKeyword,
                          const QString& ifKeyword,
                          const QString& command) override;
    void loadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword) override;
    void unloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword) override;
    void clearInterface(const QString& decisionId) override;

    // From the drivers, through their bridges.
    void receiveDataFromIF(const QString& decisionId,
                           const QString& areaKeyword,
                           const QString& keyword,
                           const QString& indexKey,
                           const velmoro::Value& value);
    void receiveMessageFromIF(const QString& decisionId, const QString& areaKeyword, const QString& message);

    // The frame window's child-window area; child windows loaded while there is none stand alone.
    QMdiArea* frameArea() const { return m_frameArea; }
    void setFrameArea(QMdiArea* area) { m_frameArea = area; }

    const InterfaceRegistry& registry() const { return m_registry; }
    // The interface manager the core builds unless it is given another.
    static std::unique_ptr<InterfaceManagerPort> create(ProgramCore& core, DataBag& mainDataBag);

private:
    struct Target
    {
        QString areaKeyword;
        QString ifKeyword;
    };
    // Every registered (area, interface) pair of the decision ID whose area passes the filter, in registry
    // order, empty keys skipped.
    std::vector<Target> collect(const QString& decisionId,
                                const std::function<bool(const QString&)>& areaMatches) const;
    // Keeps an unloaded driver alive until control is back in the event loop: the unload may have been
    // asked for from inside one of that driver's own calls.
    void retire(std::shared_ptr<InterfaceDriver> driver);

    ProgramCore& m_core;
    DataBag& m_mainBag;
    InterfaceRegistry m_registry;
    std::shared_ptr<WindowFactory> m_ifAllocator;
    std::shared_ptr<DriverFactory> m_driverAllocator;
    QPointer<QMdiArea> m_frameArea;
};

} // namespace velmoro
