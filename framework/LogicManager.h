#pragma once

#include "framework/ObjectHashList.h"
#include "framework/SharedList.h"
#include "framework/ValueHashList.h"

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
    ~LogicManager() override;

    void SetLogicAllocator(std::shared_ptr<LogicAllocator> allocator);
    DataBag* MainDataBag() const { return m_mainBag; }

    // Called by the core and the interface manager.
    void DeliverMessage(const QString& decisionId, const QString& areaKeyword, const QString& message);
    void DeliverData(const QString& decisionId,
                     const QString& areaKeyword,
                     const QString& keyword,
                     const QString& indexKey,
                     const velmoro::Value& value);
    void DeliverLoadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    void DeliverUnloadInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    void InitializeLogic(const QString& decisionId, const QString& areaKeyword);
    bool IsInitialized(const QString& decisionId, const QString& areaKeyword) const;

    // Called by the bridge.
    void SendDataFromLogic(const QString& decisionId,
                           const QString& areaKeyword,
                           const QString& keyword,
                           const QString& indexKey,
                           const velmoro::Value& value);
    void SendMessageFromLogic(const QString& decisionId, const QString& areaKeyword, const QString& message);
    void SendIFCommandFromLogic(const QString& decisionId,
                                const QString& areaKeyword,
                                const QString& ifKeyword,
                                const QString& command);
    void LoadInterfaceFromLogic(const QString& decisionId,
                                const QString& areaKeyword,
                                const QString& ifKeyword,
                                bool defaultIFKeyword);
    void UnloadInterfaceFromLogic(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    void ClearInterfaceFromLogic(const QString& decisionId);
    QString GetDefaultIFKeyword(const QString& decisionId, const QString& areaKeyword) const;
    void SetDefaultIFKeyword(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);

    void SetListFromLogic(const QString& listKeyword, const velmoro::Value& keyField, std::shared_ptr<SharedList> list);
    void SetListValueFromLogic(const QString& listKeyword,
                               const velmoro::Value& field,
                               const velmoro::Value& searchKey,
                               const velmoro::Value& value);
    std::shared_ptr<SharedList> GetListFromLogic(const QString& listKeyword) const;
    velmoro::Value GetListValueFromLogic(const QString& listKeyword,
                                         const velmoro::Value& field,
                                         const velmoro::Value& searchKey) const;
    int GetListIndexFromLogic(const QString& listKeyword,
                              const velmoro::Value& field,
                              const velmoro::Value& searchValue) const;
    int GetListCountFromLogic(const QString& listKeyword) const;
    QString GetListXMLFromLogic(const QString& listKeyword) const;

    static QString rootKeyword(const QString& areaKeyword);

private:
    // A new instance of the area's logic with its bridge set, or nothing.
    std::unique_ptr<LogicClass> newLogic(const QString& decisionId, const QString& areaKeyword) const;
    // Runs one call into a logic; whatever it throws stays there.
    static void guarded(const char* what, const std::function<void()>& call);
    void onMainBagLoaded(const QString& decisionId, const QString& rootKeyword);

    ProgramCore* m_core;
    DataBag* m_mainBag;
    std::unique_ptr<DataBag> m_stateBag;
    std::shared_ptr<LogicAllocator> m_allocator;
    ObjectHashList<SharedList> m_lists;
    ValueHashList m_keyFields;
};

} // namespace velmoro
