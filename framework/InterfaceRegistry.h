#pragma once

#include "framework/AreaInterfaces.h"

namespace velmoro {

// Top level of the interface registry: one area table per decision ID. The empty decision ID and
// "_default" are the same entry.
class InterfaceRegistry
{
public:
    std::shared_ptr<AreaInterfaces> SearchDecision(const QString& decisionId) const;
    void PushInterface(const QString& decisionId,
                       const QString& areaKeyword,
                       const QString& ifKeyword,
                       std::shared_ptr<InterfaceDriver> driver);
    std::shared_ptr<InterfaceDriver>
    SearchInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword) const;
    void DeleteInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    // Drops every entry.
    void Clear() { m_decisions.Clear(); }

    static QString decisionKey(const QString& decisionId);

private:
    ObjectHashList<AreaInterfaces> m_decisions;
};

} // namespace velmoro
