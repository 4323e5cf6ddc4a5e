#include "AccountLogic.h"

#include "common/IniFile.h"
#include "common/TextEncryption.h"
#include "engine/ProgramContext.h"
#include "framework/InterfaceCommands.h"

#include <QApplication>
#include <QLoggingCategory>

namespace velmoro {

Q_LOGGING_CATEGORY(lcAccount, "velmoro.account")

namespace {
const QString MainArea = QStringLiteral("Main");
const QString Toggle = QStringLiteral("CHユーザー登録");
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
    if (message == u"開始") {
        LMB.LoadInterface(
            QStringLiteral("ユーザー登録"), Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
        for (const QString& keyword : {QStringLiteral("設定パス"), QStringLiteral("LoginID"), QStringLiteral("Passwd")})
            LMB.SendData(keyword, LMB.value(keyword, QString(), MainArea));
        LMB.SendIFCommand(InterfaceCommands::IFCmdFormModal());
    } else if (message == u"CANCEL") {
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
    const QString id = LMB.value(QStringLiteral("LoginID")).toString();
    const QString password = LMB.value(QStringLiteral("Passwd")).toString();
    if (id.isEmpty())
        return refuse(QStringLiteral("Yahoo LoginID が未入力です。"));
    if (password.isEmpty())
        return refuse(QStringLiteral("Password が未入力です。"));
    const QString path = LMB.value(QStringLiteral("設定パス")).toString();
    const bool written
        = IniFile::SetIniValue(QStringLiteral("Application Setting"), QStringLiteral("LoginID"), id, path)
        && IniFile::SetIniValue(QStringLiteral("Application Setting"),
                                QStringLiteral("EncodedPasswd"),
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
    LMB.SendData(QStringLiteral("LoginID"), Value(id), QString(), MainArea);
    LMB.SendData(QStringLiteral("Passwd"), Value(password), QString(), MainArea);
    LMB.SendData(QStringLiteral("パスワード破損"), Value(false), QString(), MainArea);
    // Bids go out with the new ID: the session must be the new account's at once, not from the next
    // daily sign-in. Posted, so the sign-in runs after this window has had its answer; a sign-in that
    // comes first (the command line's) makes it unneeded.
    m_program.accountSignInPending = true;
    LMB.PostMessage(QStringLiteral("MSGアカウント変更"), MainArea);
}

} // namespace velmoro
