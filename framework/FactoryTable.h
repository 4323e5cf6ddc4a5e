#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace velmoro {

// A name-to-constructor table: every lookup makes a new object; names not in the table give nothing.
template <typename T>
class FactoryTable
{
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    void add(const QString& name, Factory factory) { m_factories[name] = std::move(factory); }
    std::unique_ptr<T> make(const QString& name) const
    {
        const auto it = m_factories.find(name);
        return it == m_factories.end() ? nullptr : it->second();
    }

private:
    std::map<QString, Factory> m_factories;
};

} // namespace velmoro
