#include "LogicManagerBridge.h"

#include "framework/DataBag.h"
#include "framework/LogicManager.h"

#include <QTimer>

#include <algorithm>

namespace velmoro {

QString LogicManagerBridge::ResolveDecisionID(const QString& decisionId) const
{
    return decisionId == Placeholder::OwnDecisionId ? CurrentDecisionID : decisionId;
}

QString LogicManagerBridge::ResolveAreaKeyword(const QString& areaKeyword) const
{
    return areaKeyword == Placeholder::OwnAreaKeyword ? CurrentAreaKeyword : areaKeyword;
}

QString LogicManagerBridge::ResolveIFKeyword(const QString& ifKeyword) const
{
    return ifKeyword == Placeholder::DefIFKeyword ? defaultIFKeyword() : ifKeyword;
}

QString LogicManagerBridge::defaultIFKeyword() const
{
    return LM ? LM->GetDefaultIFKeyword(CurrentDecisionID, CurrentAreaKeyword) : QString();
}

void LogicManagerBridge::setDefaultIFKeyword(const QString& ifKeyword)
{
    if (LM)
        LM->SetDefaultIFKeyword(CurrentDecisionID, CurrentAreaKeyword, ifKeyword);
}

velmoro::Value LogicManagerBridge::value(const QString& keyword,
                                         const QString& indexKey,
                                         const QString& areaKeyword,
                                         const QString& decisionId) const
{
    if (!LM)
        return {};
    return LM->MainDataBag()->value(ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword), keyword, indexKey);
}

void LogicManagerBridge::setValue(const QString& keyword,
                                  const velmoro::Value& value,
                                  const QString& indexKey,
                                  const QString& areaKeyword,
                                  const QString& decisionId)
{
    if (!LM)
        return;
    DataBag* bag = LM->MainDataBag();
    const bool events = bag->EventEnabled();
    bag->setEventEnabled(false);
    bag->setValue(ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword), keyword, indexKey, value);
    bag->setEventEnabled(events);
}

bool LogicManagerBridge::Commit(const QString& areaKeyword, const QString& decisionId)
{
    return LM && LM->MainDataBag()->Commit(ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword));
}

void LogicManagerBridge::Cancel(const QString& areaKeyword, const QString& decisionId)
{
    if (LM)
        LM->MainDataBag()->DeleteAreaKeyword(ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword));
}

void LogicManagerBridge::Clear(const QString& areaKeyword, const QString& decisionId)
{
    if (LM)
        LM->MainDataBag()->Clear(ResolveAreaKeyword(areaKeyword), ResolveDecisionID(decisionId));
}

QString LogicManagerBridge::ExportDecidedData(const QString& fromRootKeyword,
                                              const QString& fromDecisionId,
                                              const QString& toRootKeyword,
                                              const QString& toDecisionId)
{
    if (!LM)
        return {};
    const QString from = ResolveDecisionID(fromDecisionId);
    const QString toRoot
        = toRootKeyword == Placeholder::SameRootKeyword ? fromRootKeyword : ResolveAreaKeyword(toRootKeyword);
    const QString to = toDecisionId == Placeholder::SameDecisionId ? from : ResolveDecisionID(toDecisionId);
    return LM->MainDataBag()->ExportDecidedXML(from, fromRootKeyword, to, toRoot);
}

void LogicManagerBridge::ImportDecidedData(const QString& toRootKeyword,
                                           const QString& importData,
                                           const QString& toDecisionId,
                                           const QString& fromRootKeyword,
                                           const QString& fromDecisionId)
{
    if (!LM)
        return;
    const QString to = ResolveDecisionID(toDecisionId);
    const QString fromRoot
        = fromRootKeyword == Placeholder::SameRootKeyword ? toRootKeyword : ResolveAreaKeyword(fromRootKeyword);
    const QString from = fromDecisionId == Placeholder::SameDecisionId ? to : ResolveDecisionID(fromDecisionId);
    LM->MainDataBag()->ImportDecidedXML(to, importData, toRootKeyword, from, fromRoot);
}

QStringList
LogicManagerBridge::GetIndexKeys(const QString& keyword, const QString& areaKeyword, const QString& decisionId)
{
    if (!LM)
        return {};
    return LM->MainDataBag()->TellIndexKeys(ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword), keyword);
}

void LogicManagerBridge::SendData(const QString& keyword,
                                  const velmoro::Value& value,
                                  const QString& indexKey,
                                  const QString& areaKeyword,
                                  const QString& decisionId)
{
    if (LM)
        LM->SendDataFromLogic(ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword), keyword, indexKey, value);
}

void LogicManagerBridge::SendMessage(const QString& message, const QString& areaKeyword, const QString& decisionId)
{
    if (LM)
        LM->SendMessageFromLogic(ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword), message);
}

void LogicManagerBridge::PostMessage(const QString& message, const QString& areaKeyword, const QString& decisionId)
{
    PostMessageIn(0, message, areaKeyword, decisionId);
}

void LogicManagerBridge::PostMessageIn(int delayMs,
                                       const QString& message,
                                       const QString& areaKeyword,
                                       const QString& decisionId)
{
    if (!LM)
        return;
    // The manager as the context: nothing is delivered once it is gone.
    QTimer::singleShot(
        std::chrono::milliseconds(std::max(0, delayMs)),
        Qt::PreciseTimer,
        LM,
        [manager = LM, decision = ResolveDecisionID(decisionId), area = ResolveAreaKeyword(areaKeyword), message] {
            manager->SendMessageFromLogic(decision, area, message);
        });
}

void LogicManagerBridge::SendIFCommand(const QString& command,
                                       const QString& ifKeyword,
                                       const QString& areaKeyword,
                                       const QString& decisionId)
{
    if (LM)
        LM->SendIFCommandFromLogic(
            ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword), ResolveIFKeyword(ifKeyword), command);
}

void LogicManagerBridge::LoadInterface(const QString& ifKeyword,
                                       const QString& areaKeyword,
                                       const QString& decisionId,
                                       bool defaultIFKeyword)
{
    if (LM)
        LM->LoadInterfaceFromLogic(
            ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword), ifKeyword, defaultIFKeyword);
}

void LogicManagerBridge::UnloadInterface(const QString& ifKeyword,
                                         const QString& areaKeyword,
                                         const QString& decisionId)
{
    const QString resolved = ResolveIFKeyword(ifKeyword);
    // Without a default interface keyword there is nothing to unload.
    if (LM && !resolved.isEmpty())
        LM->UnloadInterfaceFromLogic(ResolveDecisionID(decisionId), ResolveAreaKeyword(areaKeyword), resolved);
}

void LogicManagerBridge::ClearInterface(const QString& decisionId)
{
    if (LM)
        LM->ClearInterfaceFromLogic(ResolveDecisionID(decisionId));
}

void LogicManagerBridge::SetList(const QString& listKeyword,
                                 const velmoro::Value& keyField,
                                 std::shared_ptr<SharedList> list)
{
    if (LM)
        LM->SetListFromLogic(listKeyword, keyField, std::move(list));
}

void LogicManagerBridge::SetListValue(const QString& listKeyword,
                                      const velmoro::Value& field,
                                      const velmoro::Value& searchKey,
                                      const velmoro::Value& value)
{
    if (LM)
        LM->SetListValueFromLogic(listKeyword, field, searchKey, value);
}

std::shared_ptr<SharedList> LogicManagerBridge::GetList(const QString& listKeyword) const
{
    return LM ? LM->GetListFromLogic(listKeyword) : nullptr;
}

velmoro::Value LogicManagerBridge::GetListValue(const QString& listKeyword,
                                                const velmoro::Value& field,
                                                const velmoro::Value& searchKey) const
{
    return LM ? LM->GetListValueFromLogic(listKeyword, field, searchKey) : velmoro::Value();
}

int LogicManagerBridge::GetListIndex(const QString& listKeyword,
                                     const velmoro::Value& field,
                                     const velmoro::Value& searchValue) const
{
    return LM ? LM->GetListIndexFromLogic(listKeyword, field, searchValue) : -1;
}

int LogicManagerBridge::GetListCount(const QString& listKeyword) const
{
    return LM ? LM->GetListCountFromLogic(listKeyword) : 0;
}

QString LogicManagerBridge::GetListXML(const QString& listKeyword) const
{
    return LM ? LM->GetListXMLFromLogic(listKeyword) : QString();
}

} // namespace velmoro
