#pragma once

#include "framework/AreaInterfaces.h"

namespace velmoro {

// Top level of the interface registry: one area table per decision ID. The empty decision ID and
// "_default" are the same entry.
class InterfaceRegistry
{
public:
    std::shared_ptr<AreaInterfaces> searchDecision(const QString& decisionId) const;
    void pushInterface(const QString& decisionId,
                       const QString& areaKeyword,
                       const QString& ifKeyword,
                       std::shared_ptr<InterfaceDriver> driver);
    std::shared_ptr<InterfaceDriver>
    searchInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword) const;
    void deleteInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword);
    // Drops every entry.
    void clear() { m_decisions.clear(); }

    static QString decisionKey(const QString& decisionId);

private:
    ObjectHashList<AreaInterfaces> m_decisions;
};

} // namespace velmoro
