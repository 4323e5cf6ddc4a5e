/*
 * Keeps one row per keyword in a map. Adding a keyword again replaces its factory and driver name,
 * and each lookup calls the factory afresh.
 */
#include "WindowFactory.h"

namespace velmoro {

void WindowFactory::add(const QString& ifKeyword, Factory factory, const QString& driverName)
{
    m_rows[ifKeyword] = {std::move(factory), driverName};
}

WindowFactory::Interface WindowFactory::getInterface(const QString& ifKeyword) const
{
    const auto it = m_rows.find(ifKeyword);
    if (it == m_rows.end())
        return {};
    return {it->second.driverName, it->second.factory()};
}

} // namespace velmoro
