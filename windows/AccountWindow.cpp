/*
 * Builds the account dialog at fixed twip positions and links it to the logic through a
 * FormBridge. User edits go out under the login-ID and password keywords, the register toggle's
 * state goes out as an integer, and the close button sends the cancel message. Data from the logic
 * fills the fields or sets the toggle through the same showRegistered path a click uses, so
 * caption and locking match either way.
 */
#include "AccountWindow.h"

#include "controls/Button.h"
#include "controls/DesignBox.h"
#include "controls/NormalLabel.h"
#include "controls/PasswordInputBox.h"
#include "controls/ShadowLabel.h"
#include "controls/StringInputBox.h"
#include "controls/ToggleButton.h"
#include "framework/FormBridge.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"
#include "keywords/AccountKeywords.h"
#include "keywords/Areas.h"
#include "keywords/MainKeywords.h"
#include "windows/AccessibleNames.h"
#include "windows/PanelLayout.h"

namespace velmoro {

namespace {

using PanelLayout::addLabel;
using PanelLayout::fromTwips;

// The stand-in font's Latin letters run wider than the design's; at 10 points "Yahoo LoginID" still ends
// before its field.
QFont labelFont()
{
    return JapaneseFonts::font(JapaneseFonts::pGothic(), 10);
}

} // namespace

AccountWindow::AccountWindow(QWidget* parent)
    : QWidget(parent)
    , m_bridge(new FormBridge(this))
{
    m_bridge->setFormDesignType(FormBridge::StandAloneWindow);
    // The logic shows it modal once the fields are filled.
    m_bridge->setDefaultVisible(false);
    setWindowTitle(QStringLiteral("ユーザー登録フォーム"));
    // 8040 × 4605 twips, fixed so the twip-placed controls stay where the layout puts them.
    setFixedSize(Twips::toPixels(8040, this), Twips::toPixels(4605, this));

    auto* title = new ShadowLabel(this);
    title->setObjectName(QStringLiteral("ShadowLabel1"));
    title->setGdText(QStringLiteral("(アカウント設定 / ユーザー登録)"));
    title->move(fromTwips(345, 285, 4980, 375, this).topLeft());

    // Behind the two fields it frames.
    auto* frame = new DesignBox(this);
    frame->setObjectName(QStringLiteral("DesignBox1"));
    frame->setGeometry(fromTwips(420, 1005, 5820, 1575, this));

    NormalLabel* idLabel = addLabel(this,
                                    QStringLiteral("NormalLabel1"),
                                    QStringLiteral("Yahoo LoginID"),
                                    fromTwips(990, 1380, 1395, 225, this),
                                    labelFont());
    m_loginId = new StringInputBox(this);
    m_loginId->setObjectName(QStringLiteral("TBLoginID"));
    // Caps the ID at 30 characters; the limit settings below, with "+_-" added, decide which
    // characters the box accepts.
    m_loginId->setGdMaxLength(30);
    m_loginId->setGdIMEType(1);
    m_loginId->setGdAddLimitString(QStringLiteral("+_-"));
    m_loginId->setGdLimitNumeric(true);
    m_loginId->setGdLimitAlphaL(true);
    m_loginId->setGdLimitAlphaS(true);
    m_loginId->setGdLimitMode(true);
    m_loginId->setGeometry(fromTwips(2475, 1335, 3165, 345, this));

    NormalLabel* passwordLabel = addLabel(this,
                                          QStringLiteral("NormalLabel2"),
                                          QStringLiteral("Password"),
                                          fromTwips(990, 1920, 900, 225, this),
                                          labelFont());
    m_password = new PasswordInputBox(this);
    m_password->setObjectName(QStringLiteral("TBPasswd"));
    m_password->setGdMaxLength(30);
    m_password->setGeometry(fromTwips(2475, 1875, 3165, 345, this));
    // Done only after both boxes exist, since each label is made the buddy of its box's text
    // field.
    AccessibleNames::nameByLabel(*m_loginId, *idLabel);
    AccessibleNames::nameByLabel(*m_password, *passwordLabel);

    m_register = new ToggleButton(this);
    m_register->setObjectName(AccountKeys::Register);
    m_register->setCaption(QStringLiteral("登録"));
    m_register->setGeometry(fromTwips(6375, 3135, 1245, 390, this));

    m_close = new Button(this);
    m_close->setObjectName(QStringLiteral("BT閉じる"));
    m_close->setCaption(QStringLiteral("閉じる"));
    m_close->setGeometry(fromTwips(6375, 3705, 1245, 390, this));

    connect(m_bridge, &FormBridge::dataReceived, this, &AccountWindow::received);
    // Each user edit of the ID goes to the logic under the login-ID keyword; the password below
    // takes the same path.
    connect(m_loginId, &StringInputBox::updatedByUser, this, [this] {
        m_bridge->sendData(MainKeys::LoginId, Value(m_loginId->value()));
    });
    connect(m_password, &PasswordInputBox::updatedByUser, this, [this] {
        m_bridge->sendData(MainKeys::Password, Value(m_password->value()));
    });
    connect(m_register, &ToggleButton::clicked, this, [this] {
        // The toggle's value after the click decides both the look and what is sent, as a 16-bit
        // integer, so the logic sees the state the window shows.
        const int state = m_register->value();
        showRegistered(state);
        m_bridge->sendData(AccountKeys::Register, Value::integer(static_cast<qint16>(state)));
    });
    // Closing is left to the logic: the button only sends the cancel message.
    connect(m_close, &Button::clicked, this, [this] { m_bridge->sendMessage(AreaMessages::Cancel); });
}

void AccountWindow::showRegistered(int state)
{
    // Sets the toggle too, since received data may change the state without a click.
    m_register->setValue(state);
    m_register->setCaption(state == 0 ? QStringLiteral("登録") : QStringLiteral("解除"));
    // State 0 unlocks both boxes; any other value, e.g. 1, disables and locks them so the stored
    // ID and password cannot be edited.
    const bool editable = state == 0;
    for (auto* box : {static_cast<InputBoxBase*>(m_loginId), static_cast<InputBoxBase*>(m_password)}) {
        box->setGdEnabled(editable);
        box->setGdLocked(!editable);
    }
}

void AccountWindow::received(const QString& keyword, const QString&, const Value& value)
{
    // Keywords other than these three are ignored, and the index key is not used.
    if (keyword == MainKeys::LoginId)
        m_loginId->setValue(value.toString());
    else if (keyword == MainKeys::Password)
        m_password->setValue(value.toString());
    else if (keyword == AccountKeys::Register)
        showRegistered(value.toLong());
}

} // namespace velmoro
