#pragma once

#include "framework/LogicClass.h"

namespace velmoro {

// The logic of a panel inside the main window ("メインパネル", "ログ"): loads its window maximised,
// unloads it on "CANCEL", and for the main panel passes the selected auction on to "Main".
class PanelLogic : public LogicClass
{
public:
    PanelLogic(QString ifKeyword, bool passesSelection);

    void LoadInterface(const QString& ifKeyword) override;
    void ReceiveData(const QString& keyword, const QString& keyIndex, const velmoro::Value& value) override;
    void ReceiveMessage(const QString& message) override;

private:
    QString m_ifKeyword;
    bool m_passesSelection;
};

} // namespace velmoro
