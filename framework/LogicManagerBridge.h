#pragma once

#include "base/Value.h"

#include "base/SharedList.h"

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

    bool commit(const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                const QString& decisionId = Placeholder::OwnDecisionId);
    void cancel(const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                const QString& decisionId = Placeholder::OwnDecisionId);
    void clear(const QString& areaKeyword = Placeholder::OwnAreaKeyword,
               const QString& decisionId = Placeholder::OwnDecisionId);
    QString exportDecidedData(const QString& fromRootKeyword,
                              const QString& fromDecisionId = Placeholder::OwnDecisionId,
                              const QString& toRootKeyword = Placeholder::SameRootKeyword,
                              const QString& toDecisionId = Placeholder::SameDecisionId);
    void importDecidedData(const QString& toRootKeyword,
                           const QString& importData,
                           const QString& toDecisionId = Placeholder::OwnDecisionId,
                           const QString& fromRootKeyword = Placeholder::SameRootKeyword,
                           const QString& fromDecisionId = Placeholder::SameDecisionId);
    QStringList getIndexKeys(const QString& keyword,
                             const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                             const QString& decisionId = Placeholder::OwnDecisionId);

    // With notification: the area's windows, then its logic, hear of a changed value.
    void sendData(const QString& keyword,
                  const velmoro::Value& value,
                  const QString& indexKey = {},
                  const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                  const QString& decisionId = Placeholder::OwnDecisionId);
    void sendMessage(const QString& message,
                     const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                     const QString& decisionId = Placeholder::OwnDecisionId);
    // Like sendMessage, but delivered from the event loop once the current delivery has returned:
    // for work that must not run inside its sender (a sign-in started from the countdown's tick).
    void postMessage(const QString& message,
                     const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                     const QString& decisionId = Placeholder::OwnDecisionId);
    // Like postMessage, delivered delayMs from now (to the millisecond, as far as the system allows).
    void postMessageIn(int delayMs,
                       const QString& message,
                       const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                       const QString& decisionId = Placeholder::OwnDecisionId);
    void sendIFCommand(const QString& command,
                       const QString& ifKeyword = Placeholder::DefIFKeyword,
                       const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                       const QString& decisionId = Placeholder::OwnDecisionId);
    void loadInterface(const QString& ifKeyword,
                       const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                       const QString& decisionId = Placeholder::OwnDecisionId,
                       bool defaultIFKeyword = true);
    void unloadInterface(const QString& ifKeyword = Placeholder::DefIFKeyword,
                         const QString& areaKeyword = Placeholder::OwnAreaKeyword,
                         const QString& decisionId = Placeholder::OwnDecisionId);
    void clearInterface(const QString& decisionId = Placeholder::OwnDecisionId);

    void setList(const QString& listKeyword, const velmoro::Value& keyField, std::shared_ptr<SharedList> list);
    void setListValue(const QString& listKeyword,
                      const velmoro::Value& field,
                      const velmoro::Value& searchKey,
                      const velmoro::Value& value);
    std::shared_ptr<SharedList> getList(const QString& listKeyword) const;
    // The registered list as the type it was registered as; nullptr when absent or of another type.
    template <class List>
    std::shared_ptr<List> getListAs(const QString& listKeyword) const
    {
        return std::dynamic_pointer_cast<List>(getList(listKeyword));
    }
    velmoro::Value
    getListValue(const QString& listKeyword, const velmoro::Value& field, const velmoro::Value& searchKey) const;
    int getListIndex(const QString& listKeyword, const velmoro::Value& field, const velmoro::Value& searchValue) const;
    int getListCount(const QString& listKeyword) const;
    QString getListXML(const QString& listKeyword) const;

    QString resolveDecisionID(const QString& decisionId) const;
    QString resolveAreaKeyword(const QString& areaKeyword) const;
    QString resolveIFKeyword(const QString& ifKeyword) const;
};

} // namespace velmoro
