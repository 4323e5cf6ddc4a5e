#include "MainLogic.h"

#include "auction/AuctionSession.h"
#include "auction/SiteLogin.h"
#include "common/Clock.h"
#include "common/IniFile.h"
#include "common/TextEncryption.h"
#include "engine/AuctionRegistry.h"
#include "engine/AuctionRules.h"
#include "engine/BidLog.h"
#include "engine/Countdown.h"
#include "engine/GroupCounts.h"
#include "engine/MainArea.h"
#include "engine/PanelLogic.h"
#include "engine/ProgramContext.h"
#include "engine/RegistrationRules.h"
#include "framework/AppPath.h"
#include "framework/InterfaceCommands.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrl>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcMainLogic, "velmoro.main")
const QString Panels[] = {QStringLiteral("メインパネル"),
                          QStringLiteral("ログ"),
                          QStringLiteral("Bidブラウザ"),
                          QStringLiteral("グルーピング")};
// The panel shown last is shown again at the next start.
const QString PanelSection = QStringLiteral("Window");
const QString LastPanelKey = QStringLiteral("LastPanel");
const QString StartedAreas[] = {QStringLiteral("ヤフオク情報キュー"),
                                QStringLiteral("ヤフオク入札キュー"),
                                QStringLiteral("メインパネル"),
                                QStringLiteral("ログ"),
                                QStringLiteral("Bidブラウザ"),
                                QStringLiteral("グルーピング")};
} // namespace

MainLogic::MainLogic(ProgramContext& program)
    : m_program(program)
{
}

void MainLogic::LogicInitialize()
{
    MainArea main(LMB, m_program);
    const QString path = m_program.settingsPath.isEmpty() ? AppPath::GetAppPath() + QStringLiteral("velmoro.ini")
                                                          : m_program.settingsPath;
    main.send(QStringLiteral("設定パス"), Value(path));
    if (!m_program.logFile) {
        m_program.logFile = std::make_unique<BidLogFile>(
            BidLogFile::pathBeside(path), [](const QString& why) { qCWarning(lcMainLogic).noquote() << why; });
    }
    const auto setting = [&](const char16_t* key) {
        return IniFile::GetIniValue(QStringLiteral("Application Setting"), QString::fromUtf16(key), path);
    };
    main.send(QStringLiteral("LoginID"), Value(setting(u"LoginID")));
    const auto password = TextEncryption::DecodePassword(setting(u"EncodedPasswd"));
    // A stored password that does not decode is never signed in with: the start tells the user.
    main.send(QStringLiteral("Passwd"), Value(password.value_or(QString())));
    main.send(QStringLiteral("パスワード破損"), Value(!password.has_value()));
    m_program.session.SetProxy(setting(u"Proxy"));
    bool ok = false;
    const int seconds = setting(u"Reflesh").trimmed().toInt(&ok);
    m_program.countdownSeconds = ok && seconds > 0 ? seconds : 1;
    main.send(QStringLiteral("ログイン時間間隔"), Value(qint32(86400)));
    main.send(QStringLiteral("設定時間Default"), Value::integer(15));
    main.send(QStringLiteral("設定個数Default"), Value::integer(1));
    main.send(QStringLiteral("設定価格"), Value(Currency()));
    main.send(QStringLiteral("設定個数"), Value::integer(1));
    main.send(QStringLiteral("設定時間"), Value::integer(15));
    main.send(QStringLiteral("OP入札方法"), Value(QStringLiteral("一発")));
    const QString notifications = setting(u"Notifications").trimmed();
    if (!notifications.isEmpty() && notifications != u"0" && notifications != u"1")
        qCWarning(lcMainLogic).noquote()
            << u"Application Setting/Notifications=%1 is neither 0 nor 1: notices stay on"_qs.arg(notifications);
    main.send(MainArea::NotificationsKey, Value(notifications != u"0"));
}

void MainLogic::switchNotifications(MainArea& main)
{
    const bool on = !main.value(MainArea::NotificationsKey).toBool();
    main.writeSetting(QStringLiteral("Application Setting"), QStringLiteral("Notifications"), on ? u"1"_qs : u"0"_qs);
    main.send(MainArea::NotificationsKey, Value(on));
}

void MainLogic::start(MainArea& main)
{
    LMB.LoadInterface(QStringLiteral("Main"), Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
    LMB.SendIFCommand(InterfaceCommands::IFCmdChangeWindowState(2));
    LMB.SendIFCommand(InterfaceCommands::IFCmdVisible(true));
    QCoreApplication::processEvents();
    m_program.session.LoadServerList();
    for (const QString& area : StartedAreas)
        LMB.SendMessage(QStringLiteral("開始"), area);
    // The log panel begins with the end of the earlier runs' log, then marks where this run begins.
    showEarlierLog();
    main.log(MainArea::now() + QStringLiteral(" ----- Velmoro を起動しました -----"));
    main.send(QStringLiteral("OPメニュー"), Value(lastPanel(main)));
    if (main.text(QStringLiteral("LoginID")).isEmpty())
        main.sendMessage(QStringLiteral("BTユーザー登録"));
    else if (main.value(QStringLiteral("パスワード破損")).toBool())
        askForDamagedPassword(main);
    else
        startLogin(main);
    GroupCounts groups(main);
    AuctionRegistry registry(main);
    groups.CreateList();
    registry.CreateList();
    groups.Load();
    registry.Load();
    main.windowMessage(QStringLiteral("Main"), QStringLiteral("タイマーON"));
}

void MainLogic::askForDamagedPassword(MainArea& main)
{
    // Failed, without a retry: no bid goes out until the user has typed the password again.
    main.send(QStringLiteral("ログイン状況"), Value(QStringLiteral("失敗")));
    m_program.signInRetryAt = QDateTime();
    const QString why = QStringLiteral("保存されているパスワードが壊れているため、ログインしませんでした。");
    main.log(MainArea::now() + u' ' + main.text(QStringLiteral("LoginID")) + QStringLiteral("のログイン > ") + why);
    main.notify(m_program.notices.SignInFailed(main.text(QStringLiteral("LoginID")), why));
    main.msgBox(QString(),
                QString(),
                QStringLiteral("パスワードの確認"),
                QStringLiteral("設定ファイルに保存されているパスワードが壊れていて読み取れません。"
                               "アカウント設定でパスワードをもう一度入力してください。"));
    main.sendMessage(QStringLiteral("BTユーザー登録"));
}

void MainLogic::startLogin(MainArea& main)
{
    m_program.accountSignInPending = false;
    main.send(QStringLiteral("ログイン状況"), Value(QStringLiteral("接続中")));
    SiteLogin login(m_program.session);
    bool accessOpen = false;
    const auto endAccess = [&] {
        if (accessOpen)
            m_program.access.End(LMB);
        accessOpen = false;
    };
    login.NowLogin.Subscribe([&](const QString& id) {
        if (!accessOpen)
            m_program.access.Begin(LMB, id + QStringLiteral(" のログイン中...  "));
        accessOpen = true;
    });
    login.LoginComp.Subscribe([&](const QString&) {
        m_program.session.SetCookieJar(login.GetCookie());
        endAccess();
        const qint64 interval = main.value(QStringLiteral("ログイン時間間隔")).toLong();
        m_program.signInDueAt = Clock::now().addSecs(interval);
        main.send(QStringLiteral("次回ログイン時間"), Value(AuctionRules::TimeText(m_program.signInDueAt)));
        main.send(QStringLiteral("ログイン状況"), Value(QStringLiteral("成功")));
        m_program.signInRetryAt = QDateTime();
        m_program.signInRetrySeconds = 0;
        m_program.notices.SignedIn();
    });
    login.LoginFail.Subscribe([&](const QString&) {
        endAccess();
        main.send(QStringLiteral("ログイン状況"), Value(QStringLiteral("失敗")));
    });
    login.ErrorMessage.Subscribe([&](const QString& id, const QString&) {
        main.log(MainArea::now() + QStringLiteral(" (エラー)") + id + QStringLiteral("のログイン > 通信エラー"));
    });
    const QString loginId = main.text(QStringLiteral("LoginID"));
    login.Login(loginId, main.text(QStringLiteral("Passwd")));
    // A sign-in that ended without either answer must not leave the windows locked.
    endAccess();
    if (login.outcome() != SiteLogin::Outcome::SignedIn)
        reportSignInFailure(main, loginId, login.outcome(), login.troubleText());
}

void MainLogic::reportSignInFailure(MainArea& main,
                                    const QString& loginId,
                                    SiteLogin::Outcome outcome,
                                    const QString& trouble)
{
    using O = SiteLogin::Outcome;
    const QString head = MainArea::now() + u' ' + loginId + QStringLiteral("のログイン > ");
    if (outcome == O::Refused || outcome == O::ClearPasswordRefused || outcome == O::FormRefused) {
        // The site refused the ID or password, or its form would send the password where it must not
        // go: trying again by itself could get the account locked, or send the password there.
        m_program.signInRetryAt = QDateTime();
        m_program.signInRetrySeconds = 0;
        const QString why = outcome == O::Refused
            ? QStringLiteral("ログインできませんでした。IDとパスワードを確かめて「再ログイン」を押してください。")
            : outcome == O::FormRefused
            ? trouble
            : QStringLiteral("暗号化されていない送信先にパスワードを送るよう求められたため、ログインしませんでした。"
                             "ブラウザでサイトにログインしてから「再ログイン」を押してください。");
        main.log(head + why);
        main.notify(m_program.notices.SignInFailed(loginId, why));
        main.windowData(QStringLiteral("Main"),
                        QStringLiteral("StatusMessage"),
                        Value(outcome == O::Refused ? QStringLiteral("ログイン失敗: IDまたはパスワードが違います")
                                  : outcome == O::FormRefused
                                  ? QStringLiteral("ログイン失敗: フォームの送信先を拒否しました")
                                  : QStringLiteral("ログイン失敗: パスワードの平文送信を拒否しました")));
        return;
    }
    m_program.signInRetrySeconds = m_program.signInRetrySeconds == 0
        ? FirstSignInRetrySeconds
        : std::min(LastSignInRetrySeconds, m_program.signInRetrySeconds * 2);
    m_program.signInRetryAt = Clock::now().addSecs(m_program.signInRetrySeconds);
    const QString cause
        = outcome == O::SiteTrouble ? QStringLiteral("サイトの障害(%1)").arg(trouble) : QStringLiteral("通信エラー");
    const QString why = cause
        + QStringLiteral("のためログインできませんでした。%1秒後にもう一度ログインします。")
              .arg(m_program.signInRetrySeconds);
    main.log(head + why);
    // Told once: the retries that follow fail or succeed in the log.
    main.notify(m_program.notices.SignInFailed(loginId, why));
    main.windowData(
        QStringLiteral("Main"),
        QStringLiteral("StatusMessage"),
        Value(QStringLiteral("ログイン失敗: %1。%2秒後に再試行します").arg(cause).arg(m_program.signInRetrySeconds)));
}

bool MainLogic::keepSignedIn(MainArea& main)
{
    const QString state = main.text(QStringLiteral("ログイン状況"));
    if (state == u"失敗") {
        const QDateTime now = Clock::now();
        if (m_program.signInRetryAt.isValid() && now >= m_program.signInRetryAt) {
            m_program.signInRetryAt = QDateTime();
            main.log(MainArea::now() + u' ' + main.text(QStringLiteral("LoginID"))
                     + QStringLiteral("のログイン > もう一度ログインします。"));
            startLogin(main);
            if (main.text(QStringLiteral("ログイン状況")) == u"成功")
                return true;
        }
        m_program.watch.NoteHeldBack(now, SnipeWatch::Miss::SignInFailed);
        return false;
    }
    return true;
}

void MainLogic::startDailySignInWhenDue(MainArea& main)
{
    if (main.text(QStringLiteral("ログイン状況")) == u"成功" && m_program.signInDueAt.isValid()) {
        const QDateTime now = Clock::now();
        // Whole seconds: the sign-in comes the second after its time, as the time text shows it.
        if (now.toSecsSinceEpoch() <= m_program.signInDueAt.toSecsSinceEpoch())
            return;
        // A sign-in replaces the session the bids go out with: not while one is due or on its way,
        // unless that has kept it waiting too long.
        if (m_program.bidDueSoon && now < m_program.signInDueAt.addSecs(LongestSignInDelaySeconds)) {
            if (!m_program.signInPutOff)
                main.log(MainArea::now() + u' ' + main.text(QStringLiteral("LoginID"))
                         + QStringLiteral("のログイン > 入札が近いため、定期ログインを入札の後に延ばします。"));
            m_program.signInPutOff = true;
            return;
        }
        m_program.signInPutOff = false;
        m_program.signInDueAt = QDateTime();
        main.send(QStringLiteral("ログイン状況"), Value(QStringLiteral("接続中")));
        // Outside the tick: a slow sign-in must not stop the countdown (the timer waits for its tick).
        LMB.PostMessage(QStringLiteral("BT再ログイン"));
    }
}

void MainLogic::logout()
{
    SiteLogin login(m_program.session);
    login.Logout();
}

void MainLogic::showEarlierLog()
{
    if (!m_program.logFile)
        return;
    for (const QString& line : m_program.logFile->readRecent(EarlierLogLines))
        BidLog::Show(LMB, line);
}

void MainLogic::showPanel(MainArea& main, const QString& panel)
{
    if (std::find(std::begin(Panels), std::end(Panels), panel) == std::end(Panels))
        return;
    if (lastPanel(main) != panel)
        main.writeSetting(PanelSection, LastPanelKey, panel);
    // A panel whose close box unloaded its window is loaded anew.
    if (LMB.value(PanelLogic::ClosedKeyword(), panel).toBool()) {
        LMB.setValue(PanelLogic::ClosedKeyword(), Value(false), panel);
        LMB.SendMessage(QStringLiteral("開始"), panel);
        refillPanel(panel);
    }
    LMB.SendIFCommand(InterfaceCommands::IFCmdVisible(true), panel, panel);
    LMB.SendIFCommand(InterfaceCommands::IFCmdChangeWindowState(2), panel, panel);
    for (const QString& other : Panels) {
        if (other != panel)
            LMB.SendIFCommand(InterfaceCommands::IFCmdVisible(false), other, other);
    }
}

void MainLogic::panelClosed(MainArea& main, const QString& panel)
{
    // The selector lets go of a panel that is gone, so choosing it again is a choice the window reports.
    if (main.text(QStringLiteral("OPメニュー")) == panel)
        main.send(QStringLiteral("OPメニュー"), Value(QString()));
}

void MainLogic::refillPanel(const QString& panel)
{
    // A new window knows only what its area holds; the lists and the log lines went to the old one.
    if (panel == u"ログ") {
        showEarlierLog();
    } else if (panel == u"メインパネル" || panel == u"グルーピング") {
        ReceiveMessage(QStringLiteral("MSGRefオークション入札リストXML"));
        ReceiveMessage(QStringLiteral("MSGRefグルーピング個数リストXML"));
    }
}

QString MainLogic::lastPanel(const MainArea& main)
{
    const QString saved = main.setting(PanelSection, LastPanelKey);
    const bool known = std::find(std::begin(Panels), std::end(Panels), saved) != std::end(Panels);
    return known ? saved : Panels[0];
}

void MainLogic::openItemPage(MainArea& main)
{
    const QString url = m_program.session.Site().GetItemPageURL(main.text(QStringLiteral("オークションID")));
    QDesktopServices::openUrl(QUrl(url));
}

void MainLogic::ReceiveMessage(const QString& message)
{
    MainArea main(LMB, m_program);
    AuctionRegistry registry(main);
    Countdown countdown(main);
    const auto needsAuction = [&](const std::function<void()>& action) {
        if (main.text(QStringLiteral("オークションID")).isEmpty())
            MainArea::beep();
        else
            action();
    };
    if (message == u"開始") {
        start(main);
    } else if (message == u"CANCEL") {
        main.msgBox(QStringLiteral("END"),
                    QStringLiteral("YesNo"),
                    QStringLiteral("(Velmoro) アプリケーションの終了"),
                    QStringLiteral("終了してもよろしいですか？"));
    } else if (message == u"ENDYes") {
        logout();
        LMB.ClearInterface();
    } else if (message == u"BTユーザー登録") {
        LMB.SendMessage(QStringLiteral("開始"), QStringLiteral("ユーザー登録"));
    } else if (message == u"BT再ログイン") {
        if (main.text(QStringLiteral("LoginID")).isEmpty())
            MainArea::beep();
        else if (main.value(QStringLiteral("パスワード破損")).toBool())
            askForDamagedPassword(main);
        else
            startLogin(main);
    } else if (message == u"MSGアカウント変更") {
        if (m_program.accountSignInPending)
            ReceiveMessage(QStringLiteral("BT再ログイン"));
    } else if (message == u"MSGカウントダウン") {
        main.windowData(QStringLiteral("Main"), QStringLiteral("現在時間"), Value(MainArea::now()));
        if (keepSignedIn(main)) {
            countdown.Tick();
            // After the tick: whether a bid is due soon is what it has just found.
            startDailySignInWhenDue(main);
        }
    } else if (message == Countdown::BidTimeMessage) {
        // A failed sign-in holds the bids back as it holds back the tick.
        if (main.text(QStringLiteral("ログイン状況")) != u"失敗")
            countdown.StartDueBids();
    } else if (message == u"BT登録更新") {
        needsAuction([&] {
            if (const auto refusal = RegistrationRules::LeadSeconds(main.text(QStringLiteral("OP入札方法")),
                                                                    main.value(QStringLiteral("設定時間")).toLong()))
                main.msgBox(QString(), QString(), refusal->title, refusal->text);
            else
                registry.RegisterOrConfirmUpdate();
        });
    } else if (message == u"更新確認Yes") {
        registry.SaveSettings();
    } else if (message == u"MSGグループ更新") {
        GroupCounts(main).Assign();
    } else if (message == u"BT削除") {
        needsAuction([&] {
            registry.Delete();
            LMB.SendData(
                QStringLiteral("オークション入札リスト"), Value(QString()), QString(), QStringLiteral("メインパネル"));
        });
    } else if (message == u"MSGオークションID変更") {
        registry.LookUpItemInfo();
    } else if (message == u"BTHP") {
        needsAuction([&] { openItemPage(main); });
    } else if (message == u"BT最新情報取得") {
        needsAuction([&] { countdown.RequestLatest(); });
    } else if (message == u"BTすべて最新取得") {
        countdown.RequestAllLatest();
    } else if (message == u"BT掃除") {
        main.msgBox(QStringLiteral("掃除確認"),
                    QStringLiteral("YesNo"),
                    QStringLiteral("掃除の確認"),
                    QStringLiteral("終了済みの項目をリストから削除します。よろしいですか？"));
    } else if (message == u"掃除確認Yes") {
        registry.CleanEnded();
    } else if (message == u"MSGRefオークション入札リストXML") {
        const QString xml = LMB.GetListXML(MainArea::AuctionListKey);
        main.windowData(QStringLiteral("メインパネル"), MainArea::AuctionListKey, Value(xml));
        main.windowData(QStringLiteral("グルーピング"), MainArea::AuctionListKey, Value(xml));
        GroupCounts(main).RebuildGroupingList();
    } else if (message == u"MSGRefグルーピング個数リストXML") {
        main.windowData(QStringLiteral("グルーピング"),
                        MainArea::GroupCountListKey,
                        Value(LMB.GetListXML(MainArea::GroupCountListKey)));
    } else if (message == u"BTデスクトップ通知") {
        switchNotifications(main);
    } else if (message == u"BTウォッチリスト取り込み") {
        registry.ImportWatchList();
    }
}

void MainLogic::ReceiveData(const QString& keyword, const QString& keyIndex, const Value& value)
{
    MainArea main(LMB, m_program);
    if (keyword == u"OPメニュー") {
        showPanel(main, value.toString());
    } else if (keyword == PanelLogic::ClosedKeyword() && value.toBool()) {
        panelClosed(main, keyIndex);
    } else if (keyword == u"オークション入札リスト") {
        AuctionRegistry(main).FillToolbarFromSelection(value.toString());
    } else if (keyword == u"Get最新情報" || keyword == u"Get入札結果") {
        // Forget the value at once: the next result may be the same text and must arrive too.
        LMB.setValue(keyword, Value());
        Countdown countdown(main);
        if (keyword == u"Get最新情報")
            countdown.ApplyLatestInfo(value.toString());
        else
            countdown.ApplyBidResult(value.toString());
    } else if (keyword == u"自動延長") {
        if (value.toString() == u"無") {
            main.send(QStringLiteral("OP入札方法"), Value(QStringLiteral("一発")));
            main.send(QStringLiteral("OBじわじわEnabled"), Value(false));
        } else {
            main.send(QStringLiteral("OBじわじわEnabled"), Value(true));
        }
    } else if (keyword == u"更新グルーピング購入個数") {
        GroupCounts(main).SetPurchaseCount(keyIndex, value.toLong());
    } else if (keyword == u"更新グルーピング落札個数") {
        GroupCounts(main).SetWonCount(keyIndex, value.toLong());
    }
}

} // namespace velmoro
