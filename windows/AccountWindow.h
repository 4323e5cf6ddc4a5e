#pragma once

#include "base/Value.h"
#include "keywords/Areas.h"

#include <QWidget>

namespace velmoro {

class Button;
class FormBridge;
class PasswordInputBox;
class StringInputBox;
class ToggleButton;

// The account dialog: the Yahoo! JAPAN ID and password the program signs in with. Pressing 登録 asks
// the logic to check and store them; while the toggle is down the fields are locked and it reads 解除.
class AccountWindow : public QWidget
{
    Q_OBJECT
public:
    // Area and interface keyword.
    static QString keyword() { return Areas::Account; }

    explicit AccountWindow(QWidget* parent = nullptr);

    FormBridge* bridge() const { return m_bridge; }
    StringInputBox* loginIdBox() const { return m_loginId; }
    PasswordInputBox* passwordBox() const { return m_password; }
    ToggleButton* registerToggle() const { return m_register; }
    Button* closeButton() const { return m_close; }

private:
    // 0: up, fields editable; otherwise down, fields locked.
    void showRegistered(int state);
    void received(const QString& keyword, const QString& indexKey, const velmoro::Value& value);

    FormBridge* m_bridge;
    StringInputBox* m_loginId = nullptr;
    PasswordInputBox* m_password = nullptr;
    ToggleButton* m_register = nullptr;
    Button* m_close = nullptr;
};

} // namespace velmoro
