/*
 * Top level of a three-level lookup: decision ID to an AreaInterfaces table, which maps area and
 * interface keywords to a driver. Each call maps the decision ID through decisionKey first, so all
 * paths agree on the key.
 */
#include "InterfaceRegistry.h"

namespace velmoro {

QString InterfaceRegistry::decisionKey(const QString& decisionId)
{
    // A keyed list ignores the empty key, so the empty decision ID needs a name of its own.
    return decisionId.isEmpty() ? QStringLiteral("_default") : decisionId;
}

std::shared_ptr<AreaInterfaces> InterfaceRegistry::searchDecision(const QString& decisionId) const
{
    return m_decisions.searchObject(decisionKey(decisionId));
}

// A decision's table is created on its first push and never removed here, so deleting its last
// interface leaves an empty table behind.
void InterfaceRegistry::pushInterface(const QString& decisionId,
                                      const QString& areaKeyword,
                                      const QString& ifKeyword,
                                      std::shared_ptr<InterfaceDriver> driver)
{
    auto decision = searchDecision(decisionId);
    if (!decision) {
        decision = std::make_shared<AreaInterfaces>();
        m_decisions.pushObject(decisionKey(decisionId), decision);
    }
    decision->pushInterface(areaKeyword, ifKeyword, std::move(driver));
}

std::shared_ptr<InterfaceDriver> InterfaceRegistry::searchInterface(const QString& decisionId,
                                                                    const QString& areaKeyword,
                                                                    const QString& ifKeyword) const
{
    const auto decision = searchDecision(decisionId);
    // An unknown decision gives null without creating a table.
    return decision ? decision->searchInterface(areaKeyword, ifKeyword) : nullptr;
}

void InterfaceRegistry::deleteInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (const auto decision = searchDecision(decisionId))
        decision->deleteInterface(areaKeyword, ifKeyword);
}

} // namespace velmoro
