/*
 * Runs logic classes for the core. Each delivery builds a new instance from the allocator by root
 * area keyword and calls one member inside guarded, after initializeLogic has run the area's
 * logicInitialize once. The initialised flag and default interface keyword live in a private state
 * bag; the main bag's loaded signal marks areas initialised without running logic. Calls from
 * logic are relayed to the core, and shared lists are kept with a key field for row lookups.
 */
#include "LogicManager.h"

#include "framework/DataBag.h"
#include "framework/LogicAllocator.h"
#include "framework/LogicClass.h"
#include "framework/ProgramCore.h"

#include <QLoggingCategory>

#include <exception>

namespace velmoro {

Q_LOGGING_CATEGORY(lcLogic, "velmoro.logic")

namespace {
const QString InitializedKey = QStringLiteral("LogicInitialize");
// Spelled as the program has always stored it.
const QString DefaultIFKey = QStringLiteral("DefalutIFKeyword");
} // namespace

// The main bag must be non-null, since the connection is made on it at once; only the decision ID
// and the second argument of loaded are used.
LogicManager::LogicManager(ProgramCore* core, DataBag* mainDataBag)
    : m_core(core)
    , m_mainBag(mainDataBag)
    , m_stateBag(std::make_unique<DataBag>())
{
    connect(m_mainBag,
            &DataBag::loaded,
            this,
            [this](const QString& d, const QString& root, const QString&, const QString&, const Value&) {
                onMainBagLoaded(d, root);
            });
}

LogicManager::~LogicManager() = default;

void LogicManager::setLogicAllocator(std::shared_ptr<LogicAllocator> allocator)
{
    m_allocator = std::move(allocator);
}

// Text before the first dot: "Order.Detail" gives "Order", "Order" stays "Order", and ".x" gives
// an empty root.
QString LogicManager::rootKeyword(const QString& areaKeyword)
{
    const qsizetype dot = areaKeyword.indexOf(u'.');
    return dot < 0 ? areaKeyword : areaKeyword.left(dot);
}

// Exceptions derived from std::exception are logged with their text and any other throw without
// it; none is rethrown, so the caller carries on as if the call had returned.
void LogicManager::guarded(const char* what, const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        qCDebug(lcLogic) << what << "failed and was skipped:" << e.what();
    } catch (...) {
        qCDebug(lcLogic) << what << "failed and was skipped";
    }
}

// The class is chosen by the root keyword, so sub-areas share their root's logic class, while the
// bridge records the full area keyword. The const_cast lets this const method hand the bridge a
// writable pointer to the manager.
std::unique_ptr<LogicClass> LogicManager::newLogic(const QString& decisionId, const QString& areaKeyword) const
{
    if (!m_allocator)
        return nullptr;
    std::unique_ptr<LogicClass> logic;
    guarded("creating a logic", [&] { logic = m_allocator->getLogicClass(rootKeyword(areaKeyword)); });
    if (logic) {
        logic->LMB.LM = const_cast<LogicManager*>(this);
        logic->LMB.CurrentDecisionID = decisionId;
        logic->LMB.CurrentAreaKeyword = areaKeyword;
    }
    return logic;
}

bool LogicManager::isInitialized(const QString& decisionId, const QString& areaKeyword) const
{
    const Value flag = m_stateBag->value(decisionId, areaKeyword, InitializedKey, QString());
    // Unset gives an empty value and so false, and a Boolean false is false too; any other
    // non-empty value counts as initialised.
    return !(flag.isEmpty() || (flag.type() == Value::Type::Boolean && !flag.toBool()));
}

void LogicManager::initializeLogic(const QString& decisionId, const QString& areaKeyword)
{
    if (isInitialized(decisionId, areaKeyword))
        return;
    // Marked before the logic runs, so deliveries nested in its initialisation do not start it again.
    m_stateBag->setValue(decisionId, areaKeyword, InitializedKey, QString(), Value(true));
    // The flag stays set even when there is no allocator or class, so an area without logic is
    // never tried again. The main bag is committed for the root keyword only after a logic has run
    // its initialisation.
    std::unique_ptr<LogicClass> logic = newLogic(decisionId, areaKeyword);
    if (!logic)
        return;
    guarded("LogicInitialize", [&] { logic->logicInitialize(); });
    m_mainBag->commit(decisionId, rootKeyword(areaKeyword));
}

void LogicManager::deliverMessage(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    initializeLogic(decisionId, areaKeyword);
    // Initialisation ran on an instance of its own, and the message goes to a second new instance,
    // so nothing in members carries over.
    if (auto logic = newLogic(decisionId, areaKeyword))
        guarded("ReceiveMessage", [&] { logic->receiveMessage(message); });
}

void LogicManager::deliverData(const QString& decisionId,
                               const QString& areaKeyword,
                               const QString& keyword,
                               const QString& indexKey,
                               const Value& value)
{
    initializeLogic(decisionId, areaKeyword);
    if (auto logic = newLogic(decisionId, areaKeyword))
        guarded("ReceiveData", [&] { logic->receiveData(keyword, indexKey, value); });
}

// Loads and unloads do not initialise the area first, unlike data and messages.
void LogicManager::deliverLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (auto logic = newLogic(decisionId, areaKeyword))
        guarded("LoadInterface", [&] { logic->loadInterface(ifKeyword); });
}

void LogicManager::deliverUnloadInterface(const QString& decisionId,
                                          const QString& areaKeyword,
                                          const QString& ifKeyword)
{
    if (auto logic = newLogic(decisionId, areaKeyword))
        guarded("UnloadInterface", [&] { logic->unloadInterface(ifKeyword); });
}

// The flag is written under the keyword the signal gives, with the same key and empty index key
// that isInitialized reads.
void LogicManager::onMainBagLoaded(const QString& decisionId, const QString& rootKeyword)
{
    // Imported values stand in for an initialisation.
    m_stateBag->setValue(decisionId, rootKeyword, InitializedKey, QString(), Value(true));
}

void LogicManager::sendDataFromLogic(const QString& decisionId,
                                     const QString& areaKeyword,
                                     const QString& keyword,
                                     const QString& indexKey,
                                     const Value& value)
{
    m_core->relayDataFromLogic(decisionId, areaKeyword, keyword, indexKey, value);
}

void LogicManager::sendMessageFromLogic(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    m_core->relayMessageFromLogic(decisionId, areaKeyword, message);
}

void LogicManager::sendIFCommandFromLogic(const QString& decisionId,
                                          const QString& areaKeyword,
                                          const QString& ifKeyword,
                                          const QString& command)
{
    m_core->relayIFCommand(decisionId, areaKeyword, ifKeyword, command);
}

void LogicManager::loadInterfaceFromLogic(const QString& decisionId,
                                          const QString& areaKeyword,
                                          const QString& ifKeyword,
                                          bool defaultIFKeyword)
{
    // The default keyword is stored first and the area is initialised before the relay, so its
    // logicInitialize and the commit have run before the core is asked to load the window.
    if (defaultIFKeyword)
        setDefaultIFKeyword(decisionId, areaKeyword, ifKeyword);
    initializeLogic(decisionId, areaKeyword);
    m_core->relayLoadInterface(decisionId, areaKeyword, ifKeyword);
}

void LogicManager::unloadInterfaceFromLogic(const QString& decisionId,
                                            const QString& areaKeyword,
                                            const QString& ifKeyword)
{
    m_core->relayUnloadInterface(decisionId, areaKeyword, ifKeyword);
}

void LogicManager::clearInterfaceFromLogic(const QString& decisionId)
{
    m_core->relayClearInterface(decisionId);
}

QString LogicManager::getDefaultIFKeyword(const QString& decisionId, const QString& areaKeyword) const
{
    return m_stateBag->value(decisionId, areaKeyword, DefaultIFKey, QString()).toString();
}

void LogicManager::setDefaultIFKeyword(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    m_stateBag->setValue(decisionId, areaKeyword, DefaultIFKey, QString(), Value(ifKeyword));
}

// The key field is kept next to the list under the same keyword; the value getter and setter find
// rows through it.
void LogicManager::setListFromLogic(const QString& listKeyword, const Value& keyField, std::shared_ptr<SharedList> list)
{
    m_lists.pushObject(listKeyword, std::move(list));
    m_keyFields.pushValue(listKeyword, keyField);
}

std::shared_ptr<SharedList> LogicManager::getListFromLogic(const QString& listKeyword) const
{
    return m_lists.searchObject(listKeyword);
}

void LogicManager::setListValueFromLogic(const QString& listKeyword,
                                         const Value& field,
                                         const Value& searchKey,
                                         const Value& value)
{
    const auto list = getListFromLogic(listKeyword);
    if (!list)
        return;
    guarded("SetListValue", [&] {
        // The row is found by the list's stored key field; a negative row leaves the list
        // unchanged, as does an unknown list keyword.
        const int row = list->searchIndex(m_keyFields.searchValue(listKeyword), searchKey);
        if (row >= 0)
            list->setList(field, row, value);
    });
}

// Gives a default-constructed Value for an unknown list, an unmatched key or a lookup that throws.
Value LogicManager::getListValueFromLogic(const QString& listKeyword, const Value& field, const Value& searchKey) const
{
    const auto list = getListFromLogic(listKeyword);
    Value result;
    if (!list)
        return result;
    guarded("GetListValue", [&] {
        const int row = list->searchIndex(m_keyFields.searchValue(listKeyword), searchKey);
        if (row >= 0)
            result = list->list(field, row);
    });
    return result;
}

// Searches by the field given here, not the stored key field; -1 when the list is unknown or the
// lookup throws, otherwise whatever searchIndex returns.
int LogicManager::getListIndexFromLogic(const QString& listKeyword, const Value& field, const Value& searchValue) const
{
    const auto list = getListFromLogic(listKeyword);
    int row = -1;
    if (list)
        guarded("GetListIndex", [&] { row = list->searchIndex(field, searchValue); });
    return row;
}

int LogicManager::getListCountFromLogic(const QString& listKeyword) const
{
    const auto list = getListFromLogic(listKeyword);
    // An unknown list counts as zero rows.
    int count = 0;
    if (list)
        guarded("GetListCount", [&] { count = list->listCount(); });
    return count;
}

QString LogicManager::getListXMLFromLogic(const QString& listKeyword) const
{
    const auto list = getListFromLogic(listKeyword);
    // An unknown list gives an empty string.
    QString xml;
    if (list)
        guarded("GetListXML", [&] { xml = list->getResultValueXML(); });
    return xml;
}

} // namespace velmoro
