#pragma once

#include "framework/Value.h"

#include "framework/SharedList.h"

#include <QStringList>

#include <memory>

namespace velmoro {

class LogicManager;

namespace Placeholder {
inline const QString OwnDecisionId = QStringLiteral("OWN DECISION ID");
inline const QString OwnAreaKeyword = QStringLiteral("OWN AREA KEYWORD");
inline const QString DefIFKeyword = QStringLiteral("DEF IF KEYWORD");
inline const QString SameRootKeyword = QStringLiteral("SAME ROOT KEYWORD");
inline const QString SameDecisionId = QStringLiteral("SAME DECISION ID");
} // namespace Placeholder

// The one object a logic class talks to. Every request goes through the logic manager; the placeholder
// words stand for the caller's own area, decision ID and default interface keyword.
class LogicManagerBridge
{
public:
    LogicManager* LM = nullptr;
    QString CurrentDecisionID;
    QString CurrentAreaKeyword;

    QString defaultIFKeyword() const;
    void setDefaultIFKeyword(const QString& ifKeyword);

    // Read from the main bag.
    velmoro::Value value(const QString& keyword,
                         const QString& indexKey = {},
                         const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                         const QString& decisionId = Placeholder::OwnDecisionId) const;
    // A silent write: no window and no logic hears of it.
    void setValue(const QString& keyword,
                  const velmoro::Value& value,
                  const QString& indexKey = {},
                  const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                  const QString& decisionId = Placeholder::OwnDecisionId);

    bool Commit(const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                const QString& decisionId = Placeholder::OwnDecisionId);
    void Cancel(const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                const QString& decisionId = Placeholder::OwnDecisionId);
    void Clear(const QString& areaKeyword = Placeholder::OwnAreaKeyword,
               const QString& decisionId = Placeholder::OwnDecisionId);
    QString ExportDecidedData(const QString& fromRootKeyword,
                              const QString& fromDecisionId = Placeholder::OwnDecisionId,
                              const QString& toRootKeyword = Placeholder::SameRootKeyword,
                              const QString& toDecisionId = Placeholder::SameDecisionId);
    void ImportDecidedData(const QString& toRootKeyword,
                           const QString& importData,
                           const QString& toDecisionId = Placeholder::OwnDecisionId,
                           const QString& fromRootKeyword = Placeholder::SameRootKeyword,
                           const QString& fromDecisionId = Placeholder::SameDecisionId);
    QStringList GetIndexKeys(const QString& keyword,
                             const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                             const QString& decisionId = Placeholder::OwnDecisionId);

    // With notification: the area's windows, then its logic, hear of a changed value.
    void SendData(const QString& keyword,
                  const velmoro::Value& value,
                  const QString& indexKey = {},
                  const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                  const QString& decisionId = Placeholder::OwnDecisionId);
    void SendMessage(const QString& message,
                     const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                     const QString& decisionId = Placeholder::OwnDecisionId);
    // Like SendMessage, but delivered from the event loop once the current delivery has returned:
    // for work that must not run inside its sender (a sign-in started from the countdown's tick).
    void PostMessage(const QString& message,
                     const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                     const QString& decisionId = Placeholder::OwnDecisionId);
    // Like PostMessage, delivered delayMs from now (to the millisecond, as far as the system allows).
    void PostMessageIn(int delayMs,
                       const QString& message,
                       const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                       const QString& decisionId = Placeholder::OwnDecisionId);
    void SendIFCommand(const QString& command,
                       const QString& ifKeyword = Placeholder::DefIFKeyword,
                       const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                       const QString& decisionId = Placeholder::OwnDecisionId);
    void LoadInterface(const QString& ifKeyword,
                       const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                       const QString& decisionId = Placeholder::OwnDecisionId,
                       bool defaultIFKeyword = true);
    void UnloadInterface(const QString& ifKeyword = Placeholder::DefIFKeyword,
                         const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                         const QString& decisionId = Placeholder::OwnDecisionId);
    void ClearInterface(const QString& decisionId = Placeholder::OwnDecisionId);

    void SetList(const QString& listKeyword, const velmoro::Value& keyField, std::shared_ptr<SharedList> list);
    void SetListValue(const QString& listKeyword,
                      const velmoro::Value& field,
                      const velmoro::Value& searchKey,
                      const velmoro::Value& value);
    std::shared_ptr<SharedList> GetList(const QString& listKeyword) const;
    // The registered list as the type it was registered as; nullptr when absent or of another type.
    template <class List>
    std::shared_ptr<List> GetListAs(const QString& listKeyword) const
    {
        return std::dynamic_pointer_cast<List>(GetList(listKeyword));
    }
    velmoro::Value
    GetListValue(const QString& listKeyword, const velmoro::Value& field, const velmoro::Value& searchKey) const;
    int GetListIndex(const QString& listKeyword, const velmoro::Value& field, const velmoro::Value& searchValue) const;
    int GetListCount(const QString& listKeyword) const;
    QString GetListXML(const QString& listKeyword) const;

    QString ResolveDecisionID(const QString& decisionId) const;
    QString ResolveAreaKeyword(const QString& areaKeyword) const;
    QString ResolveIFKeyword(const QString& ifKeyword) const;
};

} // namespace velmoro
