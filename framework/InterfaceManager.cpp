/*
 * Creates interface windows with their drivers, keeps them in a registry keyed by decision ID,
 * area keyword and interface keyword, and routes data, commands and unloads to them. A load asks
 * the window factory for a window and driver name and the driver factory for the driver. It then
 * registers the driver, tells the core, replays the area's stored values and only then calls
 * loadComplete. Data and commands go to a snapshot of matching registry pairs, each looked up
 * again before use, since a driver call can unload others.
 */
#include "InterfaceManager.h"

#include "framework/DataBag.h"
#include "framework/DriverBridge.h"
#include "framework/DriverFactory.h"
#include "framework/IgnoreErrors.h"
#include "framework/ProgramCore.h"
#include "framework/WindowFactory.h"

namespace velmoro {

Q_LOGGING_CATEGORY(lcInterfaces, "velmoro.interfaces")

namespace {

// Holds an unloaded driver until deferred deletion runs.
class RetiredDriver : public QObject
{
public:
    RetiredDriver(std::shared_ptr<InterfaceDriver> driver, QObject* parent)
        : QObject(parent)
        , m_driver(std::move(driver))
    {
    }

private:
    std::shared_ptr<InterfaceDriver> m_driver;
};

// True for the area itself or a dotted descendant: with area "Main", "Main" and "Main.Sub" match,
// while "MainX" and "Mai" do not, because the character right after the prefix must be a dot.
bool isSameOrSubArea(const QString& candidate, const QString& area)
{
    return candidate == area
        || (candidate.size() > area.size() && candidate.startsWith(area) && candidate.at(area.size()) == u'.');
}

} // namespace

// Both are held as references, so the core and the main bag have to outlive the manager.
InterfaceManager::InterfaceManager(ProgramCore& core, DataBag& mainDataBag)
    : m_core(core)
    , m_mainBag(mainDataBag)
{
}

InterfaceManager::~InterfaceManager()
{
    // Windows that are still loaded go with the manager; first registered first, so a frame takes its
    // child windows with it and their drivers find them gone.
    m_registry.clear();
}

std::unique_ptr<InterfaceManagerPort> InterfaceManager::create(ProgramCore& core, DataBag& mainDataBag)
{
    return std::make_unique<InterfaceManager>(core, mainDataBag);
}

// Replacing either factory affects only later loads; loadInterface does nothing until both are
// set, and then it does not notify the core.
void InterfaceManager::setIFDriverAllocator(std::shared_ptr<DriverFactory> allocator)
{
    m_driverAllocator = std::move(allocator);
}

void InterfaceManager::setIFAllocator(std::shared_ptr<WindowFactory> allocator)
{
    m_ifAllocator = std::move(allocator);
}

// The driver gets its bridge and window before it is registered, and it is registered before its
// own loadInterface runs, so calls back through the bridge can find it. loadComplete comes after
// the replay, so the window is filled before it is shown.
void InterfaceManager::loadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (m_registry.searchInterface(decisionId, areaKeyword, ifKeyword)) {
        // Already loaded: neither reloaded nor shown again.
        m_core.notifyLoadInterface(decisionId, areaKeyword, ifKeyword);
        return;
    }
    if (!m_ifAllocator || !m_driverAllocator)
        return;
    WindowFactory::Interface made;
    ignoreErrors(lcInterfaces, "creating a window", [&] { made = m_ifAllocator->getInterface(ifKeyword); });
    // Gives up only when the factory produced neither a driver name nor a window; a window with an
    // empty driver name still goes on to the driver lookup.
    if (made.driverName.isEmpty() && !made.window)
        return;
    std::shared_ptr<InterfaceDriver> driver;
    ignoreErrors(lcInterfaces, "creating a driver", [&] { driver = m_driverAllocator->getDriver(made.driverName); });
    if (!driver) {
        qCDebug(lcInterfaces) << "no driver named" << made.driverName << "for interface" << ifKeyword;
        return;
    }
    ignoreErrors(lcInterfaces, "giving the driver its bridge", [&] {
        driver->setIFDriverBridge(std::make_unique<DriverBridge>(this));
    });
    ignoreErrors(lcInterfaces, "giving the driver its window", [&] {
        driver->setInterface(decisionId, areaKeyword, ifKeyword, std::move(made.window));
    });
    m_registry.pushInterface(decisionId, areaKeyword, ifKeyword, driver);
    ignoreErrors(lcInterfaces, "loading a window", [&] { driver->loadInterface(); });
    m_core.notifyLoadInterface(decisionId, areaKeyword, ifKeyword);
    // Values already stored for this decision and area are handed over one by one, each in its own
    // ignoreErrors call, so the new window starts with the area's current data.
    for (const DataBag::Entry& entry : m_mainBag.tellContents(decisionId, areaKeyword))
        ignoreErrors(lcInterfaces, "replaying a value", [&] {
            driver->receiveData(entry.keyword, entry.indexKey, entry.value);
        });
    ignoreErrors(lcInterfaces, "showing a window", [&] { driver->loadComplete(); });
}

// The core hears of the unload before the driver does, even when no driver is registered under
// these keys; an empty interface keyword stops everything, including that notice.
void InterfaceManager::unloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (ifKeyword.isEmpty())
        return;
    m_core.notifyUnloadInterface(decisionId, areaKeyword, ifKeyword);
    const auto driver = m_registry.searchInterface(decisionId, areaKeyword, ifKeyword);
    if (driver)
        ignoreErrors(lcInterfaces, "unloading a window", [&] { driver->unloadInterface(); });
    m_registry.deleteInterface(decisionId, areaKeyword, ifKeyword);
    if (driver)
        retire(driver);
}

void InterfaceManager::clearInterface(const QString& decisionId)
{
    // Every area of the decision passes the filter; walking the snapshot backwards unloads in the
    // reverse of registry order, and each unloadInterface call notifies the core on its own.
    const auto targets = collect(decisionId, [](const QString&) { return true; });
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        unloadInterface(decisionId, it->areaKeyword, it->ifKeyword);
}

void InterfaceManager::receiveIFCommand(const QString& decisionId,
                                        const QString& areaKeyword,
                                        const QString& ifKeyword,
                                        const QString& command)
{
    // An empty area keyword selects every area, otherwise only an exact match, with sub-areas
    // excluded unlike receiveData; an empty interface keyword below likewise selects every
    // interface.
    const auto targets
        = collect(decisionId, [&](const QString& area) { return areaKeyword.isEmpty() || area == areaKeyword; });
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (!ifKeyword.isEmpty() && it->ifKeyword != ifKeyword)
            continue;
        // Looked up again: an earlier command of this walk may have unloaded it.
        if (const auto driver = m_registry.searchInterface(decisionId, it->areaKeyword, it->ifKeyword))
            ignoreErrors(lcInterfaces, "an interface command", [&] { driver->receiveIFCommand(command); });
    }
}

void InterfaceManager::receiveData(const QString& decisionId,
                                   const QString& areaKeyword,
                                   const QString& keyword,
                                   const QString& indexKey,
                                   const Value& value)
{
    // Matches the area and all its dotted sub-areas, and delivers in registry order, unlike
    // commands, which go newest first.
    const auto targets = collect(decisionId, [&](const QString& area) { return isSameOrSubArea(area, areaKeyword); });
    for (const Target& target : targets) {
        if (const auto driver = m_registry.searchInterface(decisionId, target.areaKeyword, target.ifKeyword))
            ignoreErrors(
                lcInterfaces, "handing a value to a window", [&] { driver->receiveData(keyword, indexKey, value); });
    }
}

void InterfaceManager::receiveDataFromIF(const QString& decisionId,
                                         const QString& areaKeyword,
                                         const QString& keyword,
                                         const QString& indexKey,
                                         const Value& value)
{
    m_core.relayDataFromIF(decisionId, areaKeyword, keyword, indexKey, value);
}

void InterfaceManager::receiveMessageFromIF(const QString& decisionId,
                                            const QString& areaKeyword,
                                            const QString& message)
{
    m_core.relayMessageFromIF(decisionId, areaKeyword, message);
}

// The result is a copy of keys, so callers can unload entries while walking it. An unknown
// decision ID gives an empty list, and areas with an empty key or no table are skipped before the
// filter runs.
std::vector<InterfaceManager::Target>
InterfaceManager::collect(const QString& decisionId, const std::function<bool(const QString&)>& areaMatches) const
{
    std::vector<Target> targets;
    const auto decision = m_registry.searchDecision(decisionId);
    if (!decision)
        return targets;
    for (const auto& area : *decision) {
        if (area.key.isEmpty() || !area.payload || !areaMatches(area.key))
            continue;
        for (const auto& entry : *area.payload) {
            if (!entry.key.isEmpty() && entry.payload)
                targets.push_back({area.key, entry.key});
        }
    }
    return targets;
}

// The holder is parented to the manager and drops its reference when Qt processes the deferred
// delete; if the driver is still shared elsewhere, it outlives that.
void InterfaceManager::retire(std::shared_ptr<InterfaceDriver> driver)
{
    (new RetiredDriver(std::move(driver), this))->deleteLater();
}

} // namespace velmoro
