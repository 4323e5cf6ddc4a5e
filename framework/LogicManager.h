/*
 * Declares the manager that runs logic classes. It takes deliveries in and sends calls from logic
 * out through the core. It also holds each area's initialisation and default interface keyword,
 * and the shared lists registered with a key field for row lookups.
 */
#pragma once

#include "base/ObjectHashList.h"
#include "base/SharedList.h"
#include "base/ValueHashList.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmoro {

class ProgramCore;
class DataBag;
class LogicAllocator;
class LogicClass;

// The framework's side of the logic classes: a fresh logic instance for every delivery, each area
// initialised once before its first delivery, each area's default interface keyword, and the registry
// of lists that logic classes share.
class LogicManager : public QObject
{
    Q_OBJECT
public:
    LogicManager(ProgramCore* core, DataBag* mainDataBag);
    // Defined in the source file, where DataBag is complete, because the unique_ptr member must
    // destroy it there.
    ~LogicManager() override;

    void setLogicAllocator(std::shared_ptr<LogicAllocator> allocator);
    DataBag* mainDataBag() const { return m_mainBag; }

    // Called by the core and the interface manager.
    void deliverMessage(const QString& decisionId, const QString& areaKeyword, const QString& message);
    void deliverData(const QString& decisionId,
                     const QString& areaKeyword,
                     const QString& keyword,
                     const QString& indexKey,
                     const velmoro::Value& value);
    void deliverLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    void deliverUnloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    // Runs the area's logicInitialize at most once per decision and area; it returns at once when
    // the flag is already set.
    void initializeLogic(const QString& decisionId, const QString& areaKeyword);
    bool isInitialized(const QString& decisionId, const QString& areaKeyword) const;

    // Called by the bridge.
    void sendDataFromLogic(const QString& decisionId,
                           const QString& areaKeyword,
                           const QString& keyword,
                           const QString& indexKey,
                           const velmoro::Value& value);
    void sendMessageFromLogic(const QString& decisionId, const QString& areaKeyword, const QString& message);
    void sendIFCommandFromLogic(const QString& decisionId,
                                const QString& areaKeyword,
                                const QString& ifKeyword,
                                const QString& command);
    // When defaultIFKeyword is true, ifKeyword also becomes the area's default interface keyword.
    void loadInterfaceFromLogic(const QString& decisionId,
                                const QString& areaKeyword,
                                const QString& ifKeyword,
                                bool defaultIFKeyword);
    void unloadInterfaceFromLogic(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    void clearInterfaceFromLogic(const QString& decisionId);
    QString getDefaultIFKeyword(const QString& decisionId, const QString& areaKeyword) const;
    void setDefaultIFKeyword(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);

    void setListFromLogic(const QString& listKeyword, const velmoro::Value& keyField, std::shared_ptr<SharedList> list);
    // Rows are found through the key field given to setListFromLogic, not through field.
    void setListValueFromLogic(const QString& listKeyword,
                               const velmoro::Value& field,
                               const velmoro::Value& searchKey,
                               const velmoro::Value& value);
    std::shared_ptr<SharedList> getListFromLogic(const QString& listKeyword) const;
    velmoro::Value getListValueFromLogic(const QString& listKeyword,
                                         const velmoro::Value& field,
                                         const velmoro::Value& searchKey) const;
    // Unlike the value members, this searches by field directly; it returns -1 for an unknown
    // list.
    int getListIndexFromLogic(const QString& listKeyword,
                              const velmoro::Value& field,
                              const velmoro::Value& searchValue) const;
    int getListCountFromLogic(const QString& listKeyword) const;
    QString getListXMLFromLogic(const QString& listKeyword) const;

    // The part of an area keyword before its first dot, or the whole keyword when it has none.
    static QString rootKeyword(const QString& areaKeyword);

private:
    // A new instance of the area's logic with its bridge set, or nothing.
    std::unique_ptr<LogicClass> newLogic(const QString& decisionId, const QString& areaKeyword) const;
    // Runs one call into a logic; whatever it throws stays there.
    static void guarded(const char* what, const std::function<void()>& call);
    // Slot for the main bag's loaded signal.
    void onMainBagLoaded(const QString& decisionId, const QString& rootKeyword);

    // Not owned; the core must outlive the manager.
    ProgramCore* m_core;
    // Not owned; this class commits it after initialisation and listens to its loaded signal.
    DataBag* m_mainBag;
    // Owned and private: it holds the initialisation flags and default interface keywords, kept
    // out of the main bag.
    std::unique_ptr<DataBag> m_stateBag;
    // While null, no logic instance is ever created.
    std::shared_ptr<LogicAllocator> m_allocator;
    // Shared lists by list keyword.
    ObjectHashList<SharedList> m_lists;
    // Each list's key field, under the same keyword as in m_lists.
    ValueHashList m_keyFields;
};

} // namespace velmoro
