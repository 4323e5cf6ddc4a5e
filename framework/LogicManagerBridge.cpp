/*
 * Forwards a logic class's data, message, interface and list requests to the logic manager LM,
 * first turning placeholder words into the bridge's own CurrentDecisionID, CurrentAreaKeyword or
 * the default interface keyword. Reads and writes of values go to LM's main data bag, while sends,
 * loads and list calls go to LM's FromLogic methods. Every method checks LM first, so a bridge
 * with no manager does nothing and returns an empty value, false, nullptr, -1 or 0.
 * CurrentDecisionID and CurrentAreaKeyword must be set before a placeholder is used, because
 * resolution reads them at call time.
 */
#include "LogicManagerBridge.h"

#include "framework/DataBag.h"
#include "framework/LogicManager.h"

#include <QTimer>

#include <algorithm>

namespace velmoro {

// Only an exact match of the placeholder is replaced; any other string, including an empty one,
// passes through unchanged. For example, with CurrentDecisionID "D7", "OWN DECISION ID" becomes
// "D7" and "D3" stays "D3".
QString LogicManagerBridge::resolveDecisionID(const QString& decisionId) const
{
    return decisionId == Placeholder::OwnDecisionId ? CurrentDecisionID : decisionId;
}

QString LogicManagerBridge::resolveAreaKeyword(const QString& areaKeyword) const
{
    return areaKeyword == Placeholder::OwnAreaKeyword ? CurrentAreaKeyword : areaKeyword;
}

// The default keyword is looked up on every call through defaultIFKeyword, so it follows the
// latest setDefaultIFKeyword, and it is empty when there is no manager.
QString LogicManagerBridge::resolveIFKeyword(const QString& ifKeyword) const
{
    return ifKeyword == Placeholder::DefIFKeyword ? defaultIFKeyword() : ifKeyword;
}

// The default is kept per pair of the bridge's own decision ID and area, never per the arguments
// of the call that asked for it.
QString LogicManagerBridge::defaultIFKeyword() const
{
    return LM ? LM->getDefaultIFKeyword(CurrentDecisionID, CurrentAreaKeyword) : QString();
}

// Stores the default for the bridge's own decision ID and area only; without a manager the call is
// dropped.
void LogicManagerBridge::setDefaultIFKeyword(const QString& ifKeyword)
{
    if (LM)
        LM->setDefaultIFKeyword(CurrentDecisionID, CurrentAreaKeyword, ifKeyword);
}

// A missing manager yields a default-constructed Value, so a caller cannot tell it apart from an
// empty stored value.
velmoro::Value LogicManagerBridge::value(const QString& keyword,
                                         const QString& indexKey,
                                         const QString& areaKeyword,
                                         const QString& decisionId) const
{
    if (!LM)
        return {};
    return LM->mainDataBag()->value(resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword), keyword, indexKey);
}

void LogicManagerBridge::setValue(const QString& keyword,
                                  const velmoro::Value& value,
                                  const QString& indexKey,
                                  const QString& areaKeyword,
                                  const QString& decisionId)
{
    if (!LM)
        return;
    DataBag* bag = LM->mainDataBag();
    // The event switch is read first and restored afterwards rather than set to true, so a write
    // made while events were already off leaves them off.
    const bool events = bag->eventEnabled();
    bag->setEventEnabled(false);
    bag->setValue(resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword), keyword, indexKey, value);
    bag->setEventEnabled(events);
}

// False both when there is no manager and when the bag's commit fails.
bool LogicManagerBridge::commit(const QString& areaKeyword, const QString& decisionId)
{
    return LM && LM->mainDataBag()->commit(resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword));
}

// Cancelling removes the whole area keyword under the decision from the bag, not single values.
void LogicManagerBridge::cancel(const QString& areaKeyword, const QString& decisionId)
{
    if (LM)
        LM->mainDataBag()->deleteAreaKeyword(resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword));
}

// The bag's clear takes the area before the decision, unlike the other bag calls here.
void LogicManagerBridge::clear(const QString& areaKeyword, const QString& decisionId)
{
    if (LM)
        LM->mainDataBag()->clear(resolveAreaKeyword(areaKeyword), resolveDecisionID(decisionId));
}

// The source root keyword is passed as given, and only the target root and both decision IDs are
// resolved. With CurrentDecisionID "D1", exportDecidedData("R") gives from "D1", toRoot "R"
// through SameRootKeyword, and to "D1" through SameDecisionId.
QString LogicManagerBridge::exportDecidedData(const QString& fromRootKeyword,
                                              const QString& fromDecisionId,
                                              const QString& toRootKeyword,
                                              const QString& toDecisionId)
{
    if (!LM)
        return {};
    const QString from = resolveDecisionID(fromDecisionId);
    const QString toRoot
        = toRootKeyword == Placeholder::SameRootKeyword ? fromRootKeyword : resolveAreaKeyword(toRootKeyword);
    const QString to = toDecisionId == Placeholder::SameDecisionId ? from : resolveDecisionID(toDecisionId);
    return LM->mainDataBag()->exportDecidedXML(from, fromRootKeyword, to, toRoot);
}

// Mirrors exportDecidedData: the target root is passed as given, and SameRootKeyword and
// SameDecisionId copy the resolved target root and decision into the source side.
void LogicManagerBridge::importDecidedData(const QString& toRootKeyword,
                                           const QString& importData,
                                           const QString& toDecisionId,
                                           const QString& fromRootKeyword,
                                           const QString& fromDecisionId)
{
    if (!LM)
        return;
    const QString to = resolveDecisionID(toDecisionId);
    const QString fromRoot
        = fromRootKeyword == Placeholder::SameRootKeyword ? toRootKeyword : resolveAreaKeyword(fromRootKeyword);
    const QString from = fromDecisionId == Placeholder::SameDecisionId ? to : resolveDecisionID(fromDecisionId);
    LM->mainDataBag()->importDecidedXML(to, importData, toRootKeyword, from, fromRoot);
}

// An empty list when there is no manager.
QStringList
LogicManagerBridge::getIndexKeys(const QString& keyword, const QString& areaKeyword, const QString& decisionId)
{
    if (!LM)
        return {};
    return LM->mainDataBag()->tellIndexKeys(resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword), keyword);
}

// Unlike setValue, this goes through the manager's send path instead of a silent write to the bag.
void LogicManagerBridge::sendData(const QString& keyword,
                                  const velmoro::Value& value,
                                  const QString& indexKey,
                                  const QString& areaKeyword,
                                  const QString& decisionId)
{
    if (LM)
        LM->sendDataFromLogic(resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword), keyword, indexKey, value);
}

void LogicManagerBridge::sendMessage(const QString& message, const QString& areaKeyword, const QString& decisionId)
{
    if (LM)
        LM->sendMessageFromLogic(resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword), message);
}

// A zero delay still queues the message on the event loop instead of delivering it inside this
// call.
void LogicManagerBridge::postMessage(const QString& message, const QString& areaKeyword, const QString& decisionId)
{
    postMessageIn(0, message, areaKeyword, decisionId);
}

// Negative delays are clamped to 0. The decision and area are resolved now and captured by value,
// so changing CurrentDecisionID or CurrentAreaKeyword afterwards does not redirect an already
// posted message.
void LogicManagerBridge::postMessageIn(int delayMs,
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
        [manager = LM, decision = resolveDecisionID(decisionId), area = resolveAreaKeyword(areaKeyword), message] {
            // The captured manager pointer is only used while LM, the timer's context object,
            // still exists.
            manager->sendMessageFromLogic(decision, area, message);
        });
}

// With the default argument the command goes to the current default interface keyword, which may
// be empty.
void LogicManagerBridge::sendIFCommand(const QString& command,
                                       const QString& ifKeyword,
                                       const QString& areaKeyword,
                                       const QString& decisionId)
{
    if (LM)
        LM->sendIFCommandFromLogic(
            resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword), resolveIFKeyword(ifKeyword), command);
}

// The interface keyword is passed as given, without placeholder resolution, and the
// defaultIFKeyword flag goes to the manager unchanged.
void LogicManagerBridge::loadInterface(const QString& ifKeyword,
                                       const QString& areaKeyword,
                                       const QString& decisionId,
                                       bool defaultIFKeyword)
{
    if (LM)
        LM->loadInterfaceFromLogic(
            resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword), ifKeyword, defaultIFKeyword);
}

// The keyword is resolved before LM is checked. An empty result comes from an empty argument or an
// empty default, and the default is also empty when there is no manager.
void LogicManagerBridge::unloadInterface(const QString& ifKeyword,
                                         const QString& areaKeyword,
                                         const QString& decisionId)
{
    const QString resolved = resolveIFKeyword(ifKeyword);
    // Without a default interface keyword there is nothing to unload.
    if (LM && !resolved.isEmpty())
        LM->unloadInterfaceFromLogic(resolveDecisionID(decisionId), resolveAreaKeyword(areaKeyword), resolved);
}

// Only a decision ID is involved, with no area, so the whole decision's interfaces are cleared.
void LogicManagerBridge::clearInterface(const QString& decisionId)
{
    if (LM)
        LM->clearInterfaceFromLogic(resolveDecisionID(decisionId));
}

// The list is moved into the manager, which then holds the shared ownership this call received.
void LogicManagerBridge::setList(const QString& listKeyword,
                                 const velmoro::Value& keyField,
                                 std::shared_ptr<SharedList> list)
{
    if (LM)
        LM->setListFromLogic(listKeyword, keyField, std::move(list));
}

// Writes into a registered list through the manager, which finds the row by searchKey in field.
void LogicManagerBridge::setListValue(const QString& listKeyword,
                                      const velmoro::Value& field,
                                      const velmoro::Value& searchKey,
                                      const velmoro::Value& value)
{
    if (LM)
        LM->setListValueFromLogic(listKeyword, field, searchKey, value);
}

// nullptr when there is no manager, which getListAs then turns into a null typed pointer as well.
std::shared_ptr<SharedList> LogicManagerBridge::getList(const QString& listKeyword) const
{
    return LM ? LM->getListFromLogic(listKeyword) : nullptr;
}

// A default Value when there is no manager.
velmoro::Value LogicManagerBridge::getListValue(const QString& listKeyword,
                                                const velmoro::Value& field,
                                                const velmoro::Value& searchKey) const
{
    return LM ? LM->getListValueFromLogic(listKeyword, field, searchKey) : velmoro::Value();
}

// -1 when there is no manager, the same value SharedList::SearchIndex gives for no match.
int LogicManagerBridge::getListIndex(const QString& listKeyword,
                                     const velmoro::Value& field,
                                     const velmoro::Value& searchValue) const
{
    return LM ? LM->getListIndexFromLogic(listKeyword, field, searchValue) : -1;
}

// 0 when there is no manager, so a caller looping over rows does no work.
int LogicManagerBridge::getListCount(const QString& listKeyword) const
{
    return LM ? LM->getListCountFromLogic(listKeyword) : 0;
}

// An empty string when there is no manager.
QString LogicManagerBridge::getListXML(const QString& listKeyword) const
{
    return LM ? LM->getListXMLFromLogic(listKeyword) : QString();
}

} // namespace velmoro
