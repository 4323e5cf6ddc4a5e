#pragma once

#include "engine/PanelLogic.h"

namespace velmoro {

// The grouping panel's logic (area "グルーピング"): turns its buttons into requests to "Main".
class GroupingLogic : public PanelLogic
{
public:
    GroupingLogic();

    void logicInitialize() override;
    void receiveData(const QString& keyword, const QString& keyIndex, const velmoro::Value& value) override;
    void receiveMessage(const QString& message) override;

private:
    void assign(const QString& group);
    void sendCount(const QString& keyword, const velmoro::Value& value);
};

} // namespace velmoro
