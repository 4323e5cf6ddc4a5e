#include "AccountLogic.h"

#include "common/IniFile.h"
#include "common/TextEncryption.h"
#include "engine/ProgramContext.h"
#include "framework/InterfaceCommands.h"
#include "keywords/AccountKeywords.h"
#include "keywords/Areas.h"
#include "keywords/MainKeywords.h"
#include "keywords/SettingsKeys.h"

#include <QApplication>
#include <QLoggingCategory>

namespace velmoro {

Q_LOGGING_CATEGORY(lcAccount, "velmoro.account")

namespace {
const QString MainArea = Areas::Main;
const QString Toggle = AccountKeys::Register;
} // namespace

AccountLogic::AccountLogic(ProgramContext& program)
    : m_program(program)
{
}

void AccountLogic::LoadInterface(const QString&)
{
    LMB.SendIFCommand(InterfaceCommands::IFCmdCenterInScreen());
}

void AccountLogic::ReceiveMessage(const QString& message)
{
    if (message == AreaMessages::Start) {
        LMB.LoadInterface(Areas::Account, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
        for (const QString& keyword : {MainKeys::SettingsPath, MainKeys::LoginId, MainKeys::Password})
            LMB.SendData(keyword, LMB.value(keyword, QString(), MainArea));
        LMB.SendIFCommand(InterfaceCommands::IFCmdFormModal());
    } else if (message == AreaMessages::Cancel) {
        LMB.UnloadInterface(Placeholder::DefIFKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId);
    }
}

void AccountLogic::ReceiveData(const QString& keyword, const QString&, const Value& value)
{
    if (keyword == Toggle && value.toLong() != 0)
        save();
}

void AccountLogic::refuse(const QString& text)
{
    LMB.SendIFCommand(InterfaceCommands::IFCmdMsgBox(QString(), QString(), QStringLiteral("ユーザー登録の確認"), text));
    QApplication::beep();
    LMB.SendData(Toggle, Value::integer(0));
}

void AccountLogic::save()
{
    const QString id = LMB.value(MainKeys::LoginId).toString();
    const QString password = LMB.value(MainKeys::Password).toString();
    if (id.isEmpty())
        return refuse(AccountTexts::LoginIdMissing);
    if (password.isEmpty())
        return refuse(AccountTexts::PasswordMissing);
    const QString path = LMB.value(MainKeys::SettingsPath).toString();
    const bool written = IniFile::SetIniValue(SettingsKeys::ApplicationSection, SettingsKeys::LoginId, id, path)
        && IniFile::SetIniValue(SettingsKeys::ApplicationSection,
                                SettingsKeys::EncodedPassword,
                                TextEncryption::EncodePassword(password),
                                path);
    if (!written) {
        // The account still goes to "Main"; it is written again with the next change of the lists.
        qCWarning(lcAccount) << "the account could not be written to the settings file";
        m_program.settingsOutOfDate = true;
        LMB.SendIFCommand(InterfaceCommands::IFCmdMsgBox(
            QString(),
            QString(),
            QStringLiteral("設定ファイルの書き込みエラー"),
            QStringLiteral(
                "アカウントを設定ファイルに書き込めませんでした。この実行中は入力したアカウントを使います。")));
    }
    LMB.SendData(MainKeys::LoginId, Value(id), QString(), MainArea);
    LMB.SendData(MainKeys::Password, Value(password), QString(), MainArea);
    LMB.SendData(MainKeys::PasswordUnreadable, Value(false), QString(), MainArea);
    // Bids go out with the new ID: the session must be the new account's at once, not from the next
    // daily sign-in. Posted, so the sign-in runs after this window has had its answer; a sign-in that
    // comes first (the command line's) makes it unneeded.
    m_program.accountSignInPending = true;
    LMB.PostMessage(MainMessages::AccountChanged, MainArea);
}

} // namespace velmoro
