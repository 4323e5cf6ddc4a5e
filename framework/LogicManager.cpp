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

LogicManager::LogicManager(ProgramCore* core, DataBag* mainDataBag)
    : m_core(core)
    , m_mainBag(mainDataBag)
    , m_stateBag(std::make_unique<DataBag>())
{
    connect(m_mainBag,
            &DataBag::Loaded,
            this,
            [this](const QString& d, const QString& root, const QString&, const QString&, const Value&) {
                onMainBagLoaded(d, root);
            });
}

LogicManager::~LogicManager() = default;

void LogicManager::SetLogicAllocator(std::shared_ptr<LogicAllocator> allocator)
{
    m_allocator = std::move(allocator);
}

QString LogicManager::rootKeyword(const QString& areaKeyword)
{
    const qsizetype dot = areaKeyword.indexOf(u'.');
    return dot < 0 ? areaKeyword : areaKeyword.left(dot);
}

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

std::unique_ptr<LogicClass> LogicManager::newLogic(const QString& decisionId, const QString& areaKeyword) const
{
    if (!m_allocator)
        return nullptr;
    std::unique_ptr<LogicClass> logic;
    guarded("creating a logic", [&] { logic = m_allocator->GetLogicClass(rootKeyword(areaKeyword)); });
    if (logic) {
        logic->LMB.LM = const_cast<LogicManager*>(this);
        logic->LMB.CurrentDecisionID = decisionId;
        logic->LMB.CurrentAreaKeyword = areaKeyword;
    }
    return logic;
}

bool LogicManager::IsInitialized(const QString& decisionId, const QString& areaKeyword) const
{
    const Value flag = m_stateBag->value(decisionId, areaKeyword, InitializedKey, QString());
    return !(flag.isEmpty() || (flag.type() == Value::Type::Boolean && !flag.toBool()));
}

void LogicManager::InitializeLogic(const QString& decisionId, const QString& areaKeyword)
{
    if (IsInitialized(decisionId, areaKeyword))
        return;
    // Marked before the logic runs, so deliveries nested in its initialisation do not start it again.
    m_stateBag->setValue(decisionId, areaKeyword, InitializedKey, QString(), Value(true));
    std::unique_ptr<LogicClass> logic = newLogic(decisionId, areaKeyword);
    if (!logic)
        return;
    guarded("LogicInitialize", [&] { logic->LogicInitialize(); });
    m_mainBag->Commit(decisionId, rootKeyword(areaKeyword));
}

void LogicManager::DeliverMessage(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    InitializeLogic(decisionId, areaKeyword);
    if (auto logic = newLogic(decisionId, areaKeyword))
        guarded("ReceiveMessage", [&] { logic->ReceiveMessage(message); });
}

void LogicManager::DeliverData(const QString& decisionId,
                               const QString& areaKeyword,
                               const QString& keyword,
                               const QString& indexKey,
                               const Value& value)
{
    InitializeLogic(decisionId, areaKeyword);
    if (auto logic = newLogic(decisionId, areaKeyword))
        guarded("ReceiveData", [&] { logic->ReceiveData(keyword, indexKey, value); });
}

void LogicManager::DeliverLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (auto logic = newLogic(decisionId, areaKeyword))
        guarded("LoadInterface", [&] { logic->LoadInterface(ifKeyword); });
}

void LogicManager::DeliverUnloadInterface(const QString& decisionId,
                                          const QString& areaKeyword,
                                          const QString& ifKeyword)
{
    if (auto logic = newLogic(decisionId, areaKeyword))
        guarded("UnloadInterface", [&] { logic->UnloadInterface(ifKeyword); });
}

void LogicManager::onMainBagLoaded(const QString& decisionId, const QString& rootKeyword)
{
    // Imported values stand in for an initialisation.
    m_stateBag->setValue(decisionId, rootKeyword, InitializedKey, QString(), Value(true));
}

void LogicManager::SendDataFromLogic(const QString& decisionId,
                                     const QString& areaKeyword,
                                     const QString& keyword,
                                     const QString& indexKey,
                                     const Value& value)
{
    m_core->RelayDataFromLogic(decisionId, areaKeyword, keyword, indexKey, value);
}

void LogicManager::SendMessageFromLogic(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    m_core->RelayMessageFromLogic(decisionId, areaKeyword, message);
}

void LogicManager::SendIFCommandFromLogic(const QString& decisionId,
                                          const QString& areaKeyword,
                                          const QString& ifKeyword,
                                          const QString& command)
{
    m_core->RelayIFCommand(decisionId, areaKeyword, ifKeyword, command);
}

void LogicManager::LoadInterfaceFromLogic(const QString& decisionId,
                                          const QString& areaKeyword,
                                          const QString& ifKeyword,
                                          bool defaultIFKeyword)
{
    if (defaultIFKeyword)
        SetDefaultIFKeyword(decisionId, areaKeyword, ifKeyword);
    InitializeLogic(decisionId, areaKeyword);
    m_core->RelayLoadInterface(decisionId, areaKeyword, ifKeyword);
}

void LogicManager::UnloadInterfaceFromLogic(const QString& decisionId,
                                            const QString& areaKeyword,
                                            const QString& ifKeyword)
{
    m_core->RelayUnloadInterface(decisionId, areaKeyword, ifKeyword);
}

void LogicManager::ClearInterfaceFromLogic(const QString& decisionId)
{
    m_core->RelayClearInterface(decisionId);
}

QString LogicManager::GetDefaultIFKeyword(const QString& decisionId, const QString& areaKeyword) const
{
    return m_stateBag->value(decisionId, areaKeyword, DefaultIFKey, QString()).toString();
}

void LogicManager::SetDefaultIFKeyword(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    m_stateBag->setValue(decisionId, areaKeyword, DefaultIFKey, QString(), Value(ifKeyword));
}

void LogicManager::SetListFromLogic(const QString& listKeyword, const Value& keyField, std::shared_ptr<SharedList> list)
{
    m_lists.PushObject(listKeyword, std::move(list));
    m_keyFields.PushValue(listKeyword, keyField);
}

std::shared_ptr<SharedList> LogicManager::GetListFromLogic(const QString& listKeyword) const
{
    return m_lists.SearchObject(listKeyword);
}

void LogicManager::SetListValueFromLogic(const QString& listKeyword,
                                         const Value& field,
                                         const Value& searchKey,
                                         const Value& value)
{
    const auto list = GetListFromLogic(listKeyword);
    if (!list)
        return;
    guarded("SetListValue", [&] {
        const int row = list->SearchIndex(m_keyFields.SearchValue(listKeyword), searchKey);
        if (row >= 0)
            list->SetList(field, row, value);
    });
}

Value LogicManager::GetListValueFromLogic(const QString& listKeyword, const Value& field, const Value& searchKey) const
{
    const auto list = GetListFromLogic(listKeyword);
    Value result;
    if (!list)
        return result;
    guarded("GetListValue", [&] {
        const int row = list->SearchIndex(m_keyFields.SearchValue(listKeyword), searchKey);
        if (row >= 0)
            result = list->List(field, row);
    });
    return result;
}

int LogicManager::GetListIndexFromLogic(const QString& listKeyword, const Value& field, const Value& searchValue) const
{
    const auto list = GetListFromLogic(listKeyword);
    int row = -1;
    if (list)
        guarded("GetListIndex", [&] { row = list->SearchIndex(field, searchValue); });
    return row;
}

int LogicManager::GetListCountFromLogic(const QString& listKeyword) const
{
    const auto list = GetListFromLogic(listKeyword);
    int count = 0;
    if (list)
        guarded("GetListCount", [&] { count = list->ListCount(); });
    return count;
}

QString LogicManager::GetListXMLFromLogic(const QString& listKeyword) const
{
    const auto list = GetListFromLogic(listKeyword);
    QString xml;
    if (list)
        guarded("GetListXML", [&] { xml = list->GetResultValueXML(); });
    return xml;
}

} // namespace velmoro
