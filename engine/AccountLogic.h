#pragma once

#include "framework/LogicClass.h"

namespace velmoro {

struct ProgramContext;

// The account window's logic (area "ユーザー登録"): shows the stored ID and password, checks and
// stores what the user enters (the password scrambled) and hands it to "Main".
class AccountLogic : public LogicClass
{
public:
    explicit AccountLogic(ProgramContext& program);

    void loadInterface(const QString& ifKeyword) override;
    void receiveData(const QString& keyword, const QString& keyIndex, const velmoro::Value& value) override;
    void receiveMessage(const QString& message) override;

private:
    void save();
    void refuse(const QString& text);

    ProgramContext& m_program;
};

} // namespace velmoro
