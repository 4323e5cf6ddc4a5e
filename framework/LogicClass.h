#pragma once

#include "framework/LogicManagerBridge.h"

namespace velmoro {

// What the framework calls on a logic class. A fresh instance serves each delivery, so lasting state
// belongs in the data bag or the shared lists, never in members. Every member has a do-nothing default,
// as an absent member does nothing.
class LogicClass
{
public:
    virtual ~LogicClass() = default;

    virtual void logicInitialize() { }
    virtual void loadInterface(const QString& ifKeyword) { }
    virtual void unloadInterface(const QString& ifKeyword) { }
    virtual void receiveData(const QString& keyword, const QString& keyIndex, const velmoro::Value& value) { }
    virtual void receiveMessage(const QString& message) { }

    LogicManagerBridge LMB;
};

} // namespace velmoro
