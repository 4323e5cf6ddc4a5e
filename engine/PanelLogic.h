#pragma once

#include "framework/LogicClass.h"

namespace velmoro {

// The logic of a panel inside the main window ("メインパネル", "ログ", and the base of the grouping and
// browser panels): loads its window maximised, unloads it on "CANCEL" and tells "Main" so the selector
// can load it again, and for the list panels passes the selected auction on to "Main".
class PanelLogic : public LogicClass
{
public:
    PanelLogic(QString ifKeyword, bool passesSelection);

    void loadInterface(const QString& ifKeyword) override;
    void receiveData(const QString& keyword, const QString& keyIndex, const velmoro::Value& value) override;
    void receiveMessage(const QString& message) override;

private:
    void close();

    QString m_ifKeyword;
    bool m_passesSelection;
};

} // namespace velmoro
