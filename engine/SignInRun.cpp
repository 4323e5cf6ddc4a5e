#include "SignInRun.h"

#include "auction/AuctionSession.h"
#include "common/Clock.h"
#include "engine/MainArea.h"
#include "engine/MainLogic.h"
#include "engine/ProgramContext.h"
#include "engine/readiness/BidReadiness.h"
#include "framework/LogicManager.h"
#include "keywords/Areas.h"
#include "keywords/MainKeywords.h"
#include "rules/AuctionRules.h"

#include <QPointer>

namespace velmoro {

QCoro::Task<bool> SignInRun::run(LogicManagerBridge lmb, ProgramContext& program)
{
    // Kept apart from the program's values, which may be gone when the site answers.
    AuctionSession& session = program.session;
    const AuctionSession::Work work(session);
    // The windows and their logic may be gone by the time the site answers (the program closing):
    // then nothing is told.
    const QPointer<LogicManager> logic(lmb.LM);
    MainArea main(lmb, program);
    SiteLogin login(session);
    bool accessOpen = false;
    const auto endAccess = [&] {
        if (accessOpen)
            program.access.end(lmb);
        accessOpen = false;
    };
    login.nowLogin.subscribe([&](const QString& id) {
        if (!logic)
            return;
        if (!accessOpen)
            program.access.begin(lmb, id + QStringLiteral(" のログイン中...  "));
        accessOpen = true;
    });
    login.loginComp.subscribe([&](const QString&) {
        session.setCookieJar(login.getCookie());
        if (!logic)
            return;
        endAccess();
        const qint64 interval = main.value(QStringLiteral("ログイン時間間隔")).toLong();
        program.signInDueAt = Clock::now().addSecs(interval);
        main.send(MainKeys::NextSignIn, Value(AuctionRules::timeText(program.signInDueAt)));
        main.send(MainKeys::LoginState, Value(LoginStates::SignedIn));
        program.signInRetryAt = QDateTime();
        program.signInRetrySeconds = 0;
        program.notices.signedIn();
        BidReadiness(main).signedIn();
    });
    login.loginFail.subscribe([&](const QString&) {
        if (!logic)
            return;
        endAccess();
        main.send(MainKeys::LoginState, Value(LoginStates::Failed));
    });
    login.errorMessage.subscribe([&](const QString& id, const QString&) {
        if (logic)
            main.log(MainArea::now() + QStringLiteral(" (エラー)") + id + QStringLiteral("のログイン > 通信エラー"));
    });
    const QString loginId = main.text(MainKeys::LoginId);
    // Confirmations in flight are answered on the session they went out on before it is replaced.
    co_await session.gate().beginSignIn();
    co_await login.login(loginId, main.text(MainKeys::Password));
    session.gate().endSignIn();
    if (!logic)
        co_return false;
    // A sign-in that ended without either answer must not leave the windows locked.
    endAccess();
    if (login.outcome() != SiteLogin::Outcome::SignedIn)
        reportFailure(main, program, loginId, login.outcome(), login.troubleText());
    co_return login.outcome() == SiteLogin::Outcome::SignedIn;
}

void SignInRun::reportFailure(
    MainArea& main, ProgramContext& program, const QString& loginId, SiteLogin::Outcome outcome, const QString& trouble)
{
    using O = SiteLogin::Outcome;
    BidReadiness(main).signInFailed();
    const QString head = MainArea::now() + u' ' + loginId + QStringLiteral("のログイン > ");
    if (outcome == O::Refused || outcome == O::ClearPasswordRefused || outcome == O::FormRefused) {
        // The site refused the ID or password, or its form would send the password where it must not
        // go: trying again by itself could get the account locked, or send the password there.
        program.signInRetryAt = QDateTime();
        program.signInRetrySeconds = 0;
        const QString why = outcome == O::Refused
            ? QStringLiteral("ログインできませんでした。IDとパスワードを確かめて「再ログイン」を押してください。")
            : outcome == O::FormRefused
            ? trouble
            : QStringLiteral("暗号化されていない送信先にパスワードを送るよう求められたため、ログインしませんでした。"
                             "ブラウザでサイトにログインしてから「再ログイン」を押してください。");
        main.log(head + why);
        main.notify(program.notices.signInFailed(loginId, why));
        main.windowData(Areas::Main,
                        MainKeys::StatusMessage,
                        Value(outcome == O::Refused ? QStringLiteral("ログイン失敗: IDまたはパスワードが違います")
                                  : outcome == O::FormRefused
                                  ? QStringLiteral("ログイン失敗: フォームの送信先を拒否しました")
                                  : QStringLiteral("ログイン失敗: パスワードの平文送信を拒否しました")));
        return;
    }
    program.signInRetrySeconds = program.signInRetrySeconds == 0
        ? MainLogic::FirstSignInRetrySeconds
        : std::min(MainLogic::LastSignInRetrySeconds, program.signInRetrySeconds * 2);
    program.signInRetryAt = Clock::now().addSecs(program.signInRetrySeconds);
    const QString cause
        = outcome == O::SiteTrouble ? QStringLiteral("サイトの障害(%1)").arg(trouble) : QStringLiteral("通信エラー");
    const QString why = cause
        + QStringLiteral("のためログインできませんでした。%1秒後にもう一度ログインします。")
              .arg(program.signInRetrySeconds);
    main.log(head + why);
    // Told once: the retries that follow fail or succeed in the log.
    main.notify(program.notices.signInFailed(loginId, why));
    main.windowData(
        Areas::Main,
        MainKeys::StatusMessage,
        Value(QStringLiteral("ログイン失敗: %1。%2秒後に再試行します").arg(cause).arg(program.signInRetrySeconds)));
}

} // namespace velmoro
