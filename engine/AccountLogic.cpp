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
} // namespace

AccountLogic::AccountLogic(ProgramContext& program)
    : m_program(program)
{
}

void AccountLogic::loadInterface(const QString&)
{
    LMB.sendIFCommand(InterfaceCommands::ifCmdCenterInScreen());
}

void AccountLogic::receiveMessage(const QString& message)
{
    if (message == AreaMessages::Start) {
        LMB.loadInterface(Areas::Account, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
        for (const QString& keyword : {MainKeys::SettingsPath, MainKeys::LoginId, MainKeys::Password})
            LMB.sendData(keyword, LMB.value(keyword, QString(), Areas::Main));
        LMB.sendIFCommand(InterfaceCommands::ifCmdFormModal());
    } else if (message == AreaMessages::Cancel) {
        LMB.unloadInterface(Placeholder::DefIFKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId);
    }
}

void AccountLogic::receiveData(const QString& keyword, const QString&, const Value& value)
{
    if (keyword == AccountKeys::Register && value.toLong() != 0)
        save();
}

void AccountLogic::refuse(const QString& text)
{
    LMB.sendIFCommand(InterfaceCommands::ifCmdMsgBox(QString(), QString(), QStringLiteral("ユーザー登録の確認"), text));
    QApplication::beep();
    LMB.sendData(AccountKeys::Register, Value::integer(0));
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
    const bool written = IniFile::setIniValue(SettingsKeys::ApplicationSection, SettingsKeys::LoginId, id, path)
        && IniFile::setIniValue(SettingsKeys::ApplicationSection,
                                SettingsKeys::EncodedPassword,
                                TextEncryption::encodePassword(password),
                                path);
    if (!written) {
        // The account still goes to "Main"; it is written again with the next change of the lists.
        qCWarning(lcAccount) << "the account could not be written to the settings file";
        m_program.settingsOutOfDate = true;
        LMB.sendIFCommand(InterfaceCommands::ifCmdMsgBox(
            QString(),
            QString(),
            QStringLiteral("設定ファイルの書き込みエラー"),
            QStringLiteral(
                "アカウントを設定ファイルに書き込めませんでした。この実行中は入力したアカウントを使います。")));
    }
    LMB.sendData(MainKeys::LoginId, Value(id), QString(), Areas::Main);
    LMB.sendData(MainKeys::Password, Value(password), QString(), Areas::Main);
    LMB.sendData(MainKeys::PasswordUnreadable, Value(false), QString(), Areas::Main);
    // Bids go out with the new ID: the session must be the new account's at once, not from the next
    // daily sign-in. Posted, so the sign-in runs after this window has had its answer; a sign-in that
    // comes first (the command line's) makes it unneeded.
    m_program.accountSignInPending = true;
    LMB.postMessage(MainMessages::AccountChanged, Areas::Main);
}

} // namespace velmoro
