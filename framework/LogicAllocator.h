#pragma once

#include "framework/FactoryTable.h"
#include "framework/LogicClass.h"

namespace velmoro {

// Turns a root area keyword into a new logic object; names not in the table give nothing.
class LogicAllocator
{
public:
    using Factory = FactoryTable<LogicClass>::Factory;

    void Register(const QString& rootKeyword, Factory factory) { m_table.Register(rootKeyword, std::move(factory)); }
    // A new object on every call.
    std::unique_ptr<LogicClass> GetLogicClass(const QString& rootKeyword) const { return m_table.Make(rootKeyword); }

private:
    FactoryTable<LogicClass> m_table;
};

} // namespace velmoro
