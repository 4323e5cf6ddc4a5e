/*
 * Keeps one factory per root keyword, a later Register replacing the earlier one; GetLogicClass
 * runs the matching factory, or returns null for an unknown keyword.
 */
#include "LogicAllocator.h"

#include "framework/LogicClass.h"

namespace velmoro {

void LogicAllocator::Register(const QString& rootKeyword, Factory factory)
{
    m_factories[rootKeyword] = std::move(factory);
}

std::unique_ptr<LogicClass> LogicAllocator::GetLogicClass(const QString& rootKeyword) const
{
    const auto it = m_factories.find(rootKeyword);
    return it == m_factories.end() ? nullptr : it->second();
}

} // namespace velmoro
