#pragma once

#include "framework/FactoryTable.h"
#include "framework/LogicClass.h"

namespace velmoro {

// Turns a root area keyword into a new logic object; names not in the table give nothing.
class LogicAllocator
{
public:
    using Factory = FactoryTable<LogicClass>::Factory;

    void add(const QString& rootKeyword, Factory factory) { m_table.add(rootKeyword, std::move(factory)); }
    // A new object on every call.
    std::unique_ptr<LogicClass> getLogicClass(const QString& rootKeyword) const { return m_table.make(rootKeyword); }

private:
    FactoryTable<LogicClass> m_table;
};

} // namespace velmoro
