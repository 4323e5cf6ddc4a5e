#include "InterfaceRegistry.h"

namespace velmoro {

QString InterfaceRegistry::decisionKey(const QString& decisionId)
{
    // A keyed list ignores the empty key, so the empty decision ID needs a name of its own.
    return decisionId.isEmpty() ? QStringLiteral("_default") : decisionId;
}

std::shared_ptr<AreaInterfaces> InterfaceRegistry::SearchDecision(const QString& decisionId) const
{
    return m_decisions.SearchObject(decisionKey(decisionId));
}

void InterfaceRegistry::PushInterface(const QString& decisionId,
                                      const QString& areaKeyword,
                                      const QString& ifKeyword,
                                      std::shared_ptr<InterfaceDriver> driver)
{
    auto decision = SearchDecision(decisionId);
    if (!decision) {
        decision = std::make_shared<AreaInterfaces>();
        m_decisions.PushObject(decisionKey(decisionId), decision);
    }
    decision->PushInterface(areaKeyword, ifKeyword, std::move(driver));
}

std::shared_ptr<InterfaceDriver> InterfaceRegistry::SearchInterface(const QString& decisionId,
                                                                    const QString& areaKeyword,
                                                                    const QString& ifKeyword) const
{
    const auto decision = SearchDecision(decisionId);
    return decision ? decision->SearchInterface(areaKeyword, ifKeyword) : nullptr;
}

void InterfaceRegistry::DeleteInterface(const QString& decisionId, const QString& areaKeyword, const QString& ifKeyword)
{
    if (const auto decision = SearchDecision(decisionId))
        decision->DeleteInterface(areaKeyword, ifKeyword);
}

} // namespace velmoro
