#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace velmoro {

class LogicClass;

// Turns a root area keyword into a new logic object; names not in the table give nothing.
class LogicAllocator
{
public:
    using Factory = std::function<std::unique_ptr<LogicClass>()>;

    void Register(const QString& rootKeyword, Factory factory);
    // A new object on every call.
    std::unique_ptr<LogicClass> GetLogicClass(const QString& rootKeyword) const;

private:
    std::map<QString, Factory> m_factories;
};

} // namespace velmoro
