/*
 * Runs area "Main". logicInitialize reads the settings file into the area and into ProgramContext.
 * The Start message loads the window, starts the other areas, begins the sign-in and loads the
 * group and auction lists. After that, countdown messages drive ticks, bid starts and the daily
 * sign-in. receiveMessage dispatches each message to one handler through a fixed table, and
 * receiveData branches on the keyword. Each delivery builds a fresh MainArea over the shared
 * ProgramContext, which carries the sign-in state, retry and due times from one delivery to the
 * next. While the login state is Failed, both ticks and bid starts are held back.
 */
#include "MainLogic.h"

#include "auction/AuctionSession.h"
#include "auction/SiteLogin.h"
#include "common/Clock.h"
#include "common/IniFile.h"
#include "common/TextEncryption.h"
#include "engine/AuctionRegistry.h"
#include "engine/Countdown.h"
#include "engine/GroupCounts.h"
#include "engine/MainArea.h"
#include "engine/PanelLogic.h"
#include "engine/ProgramContext.h"
#include "engine/SignInRun.h"
#include "engine/bidlog/BidLog.h"
#include "engine/readiness/BidReadiness.h"
#include "framework/CommandWords.h"
#include "framework/InterfaceCommands.h"
#include "keywords/Areas.h"
#include "keywords/AuctionListColumns.h"
#include "keywords/GroupingKeywords.h"
#include "keywords/MainKeywords.h"
#include "keywords/PanelKeywords.h"
#include "keywords/QueueKeywords.h"
#include "keywords/SettingsKeys.h"
#include "rules/AuctionRules.h"
#include "rules/RegistrationRules.h"
#include "shared/AppPath.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHash>
#include <QLoggingCategory>
#include <QUrl>

namespace velmoro {

namespace {
// Log category for warnings about bad settings values and about the log file beside the settings.
Q_LOGGING_CATEGORY(lcMainLogic, "velmoro.main")
const QString Panels[] = {Areas::MainPanel, Areas::Log, Areas::Browser, Areas::Grouping};
// The panel shown last is shown again at the next start.
const QString LastPanelKey = QStringLiteral("LastPanel");
// Every area sent the Start message at program start: the three queues first, then the panels.
const QString StartedAreas[] = {Areas::FetchQueue,
                                Areas::BidQueue,
                                Areas::BidCheckQueue,
                                Areas::MainPanel,
                                Areas::Log,
                                Areas::Browser,
                                Areas::Grouping};
} // namespace

MainLogic::MainLogic(ProgramContext& program)
    : m_program(program)
{
}

void MainLogic::logicInitialize()
{
    MainArea main(LMB, m_program);
    // An empty settingsPath means the settings file is the one beside the program.
    const QString path
        = m_program.settingsPath.isEmpty() ? AppPath::getAppPath() + SettingsKeys::FileName : m_program.settingsPath;
    main.send(MainKeys::SettingsPath, Value(path));
    // The log file is made only once per run, so a second initialize keeps the file already open.
    if (!m_program.logFile) {
        m_program.logFile = std::make_unique<BidLogFile>(
            BidLogFile::pathBeside(path), [](const QString& why) { qCWarning(lcMainLogic).noquote() << why; });
    }
    const auto setting
        = [&](const QString& key) { return IniFile::getIniValue(SettingsKeys::ApplicationSection, key, path); };
    main.send(MainKeys::LoginId, Value(setting(SettingsKeys::LoginId)));
    // The decoded password is an optional: empty when the stored text does not decode.
    const auto password = TextEncryption::decodePassword(setting(SettingsKeys::EncodedPassword));
    // A stored password that does not decode is never signed in with: the start tells the user.
    main.send(MainKeys::Password, Value(password.value_or(QString())));
    main.send(MainKeys::PasswordUnreadable, Value(!password.has_value()));
    m_program.session.setProxy(setting(QStringLiteral("Proxy")));
    m_program.session.setSettingsPath(path);
    bool ok = false;
    // A missing, non-numeric, zero or negative value gives 1 second. For example "abc" or "0"
    // gives 1, and "3" gives 3.
    const int seconds = setting(QStringLiteral("Reflesh")).trimmed().toInt(&ok);
    m_program.countdownSeconds = ok && seconds > 0 ? seconds : 1;
    // How long before its moment each auction's bid path is checked again.
    const QString checkMinutes = setting(QStringLiteral("BidCheckMinutes")).trimmed();
    // An empty value falls back to the default silently; a bad one warns first. For example "90"
    // gives 5400 s, "" gives the default with no warning, and "2000" warns and gives the default.
    const int minutes = checkMinutes.toInt(&ok);
    if (!checkMinutes.isEmpty() && (!ok || minutes <= 0 || minutes > 24 * 60))
        qCWarning(lcMainLogic).noquote() << u"Application Setting/BidCheckMinutes=%1 is not a number of minutes "
                                            u"from 1 to 1440: the check comes %2 minutes ahead"_qs.arg(checkMinutes)
                                                .arg(BidCheckSchedule::DefaultAheadMinutes);
    m_program.checks.setAheadSeconds(
        (ok && minutes > 0 && minutes <= 24 * 60 ? minutes : BidCheckSchedule::DefaultAheadMinutes) * 60);
    // 86400 is one day in seconds.
    main.send(QStringLiteral("ログイン時間間隔"), Value(qint32(86400)));
    main.send(MainKeys::DefaultLeadSeconds, Value::integer(15));
    main.send(MainKeys::DefaultQuantity, Value::integer(1));
    main.send(AuctionColumns::Limit, Value(Currency()));
    main.send(AuctionColumns::Quantity, Value::integer(1));
    main.send(AuctionColumns::LeadSeconds, Value::integer(15));
    main.send(AuctionColumns::Method, Value(BidMethods::OneShot));
    // Notices are on unless the value is exactly "0". An empty value is on with no warning, and
    // "yes" is on with a warning.
    const QString notifications = setting(QStringLiteral("Notifications")).trimmed();
    if (!notifications.isEmpty() && notifications != u"0" && notifications != u"1")
        qCWarning(lcMainLogic).noquote()
            << u"Application Setting/Notifications=%1 is neither 0 nor 1: notices stay on"_qs.arg(notifications);
    main.send(MainKeys::Notifications, Value(notifications != u"0"));
}

void MainLogic::switchNotifications(MainArea& main)
{
    // The new state is the opposite of the area's current value. It is written to the settings
    // file before the area learns it.
    const bool on = !main.value(MainKeys::Notifications).toBool();
    main.writeSetting(SettingsKeys::ApplicationSection, QStringLiteral("Notifications"), on ? u"1"_qs : u"0"_qs);
    main.send(MainKeys::Notifications, Value(on));
}

void MainLogic::start(MainArea& main)
{
    LMB.loadInterface(Areas::Main, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
    LMB.sendIFCommand(InterfaceCommands::ifCmdChangeWindowState(2));
    LMB.sendIFCommand(InterfaceCommands::ifCmdVisible(true));
    // Lets pending events run so the window is shown before the slower server list load.
    QCoreApplication::processEvents();
    // The default page host serves until the list has come.
    m_program.session.loadServerList();
    for (const QString& area : StartedAreas)
        LMB.sendMessage(AreaMessages::Start, area);
    // The log panel begins with the end of the earlier runs' log, then marks where this run begins.
    showEarlierLog();
    main.log(MainArea::now() + QStringLiteral(" ----- Velmoro を起動しました -----"));
    main.send(MainKeys::PanelChoice, Value(lastPanel(main)));
    // Three ways to start: no login ID opens the account window; an undecodable password asks for
    // it again; otherwise the sign-in begins.
    if (main.text(MainKeys::LoginId).isEmpty())
        main.sendMessage(MainMessages::Account);
    else if (main.value(MainKeys::PasswordUnreadable).toBool())
        askForDamagedPassword(main);
    else
        startLogin(main);
    GroupCounts groups(main);
    AuctionRegistry registry(main);
    groups.createList();
    registry.createList();
    groups.load();
    registry.load();
    // The timer is switched on only after both lists are loaded, so the first tick sees them.
    main.windowMessage(Areas::Main, MainWindowCommands::TimerOn);
}

void MainLogic::askForDamagedPassword(MainArea& main)
{
    // Failed, without a retry: no bid goes out until the user has typed the password again.
    main.send(MainKeys::LoginState, Value(LoginStates::Failed));
    // An invalid retry time means keepSignedIn never retries by itself; only a new sign-in ends
    // the Failed state.
    m_program.signInRetryAt = QDateTime();
    const QString why = QStringLiteral("保存されているパスワードが壊れているため、ログインしませんでした。");
    main.log(MainArea::now() + u' ' + main.text(MainKeys::LoginId) + QStringLiteral("のログイン > ") + why);
    main.notify(m_program.notices.signInFailed(main.text(MainKeys::LoginId), why));
    main.msgBox(QString(),
                QString(),
                QStringLiteral("パスワードの確認"),
                QStringLiteral("設定ファイルに保存されているパスワードが壊れていて読み取れません。"
                               "アカウント設定でパスワードをもう一度入力してください。"));
    main.sendMessage(MainMessages::Account);
}

void MainLogic::startLogin(MainArea& main)
{
    // Any sign-in that starts settles a pending account change, so accountChanged will not start a
    // second one.
    m_program.accountSignInPending = false;
    main.send(MainKeys::LoginState, Value(LoginStates::Connecting));
    // Runs on by itself; the state it ends with is the answer.
    m_program.signInRun.emplace(SignInRun::run(LMB, m_program));
}

// Only the Failed state stops the tick; Connecting and SignedIn both let it run. A retry is
// started once, when the retry time has passed. Its time is cleared first so the next tick does
// not start another.
bool MainLogic::keepSignedIn(MainArea& main)
{
    const QString state = main.text(MainKeys::LoginState);
    if (state == LoginStates::Failed) {
        const QDateTime now = Clock::now();
        if (m_program.signInRetryAt.isValid() && now >= m_program.signInRetryAt) {
            m_program.signInRetryAt = QDateTime();
            main.log(MainArea::now() + u' ' + main.text(MainKeys::LoginId)
                     + QStringLiteral("のログイン > もう一度ログインします。"));
            startLogin(main);
            // The countdown goes on while it runs; bids meet it at the session's gate.
            return true;
        }
        // Each held-back tick is recorded as a miss caused by the failed sign-in.
        m_program.watch.noteHeldBack(now, SnipeWatch::Miss::SignInFailed);
        return false;
    }
    return true;
}

void MainLogic::startDailySignInWhenDue(MainArea& main)
{
    // Only a signed-in session with a valid due time is signed in again; Connecting or Failed skip
    // this.
    if (main.text(MainKeys::LoginState) == LoginStates::SignedIn && m_program.signInDueAt.isValid()) {
        const QDateTime now = Clock::now();
        // Whole seconds: the sign-in comes the second after its time, as the time text shows it.
        if (now.toSecsSinceEpoch() <= m_program.signInDueAt.toSecsSinceEpoch())
            return;
        // A sign-in replaces the session the bids go out with: not while one is due or on its way,
        // unless that has kept it waiting too long.
        if (m_program.bidDueSoon && now < m_program.signInDueAt.addSecs(LongestSignInDelaySeconds)) {
            // The put-off is logged only the first time, not on every tick while it waits.
            if (!m_program.signInPutOff)
                main.log(MainArea::now() + u' ' + main.text(MainKeys::LoginId)
                         + QStringLiteral("のログイン > 入札が近いため、定期ログインを入札の後に延ばします。"));
            m_program.signInPutOff = true;
            return;
        }
        m_program.signInPutOff = false;
        // Clearing the due time makes this branch run once per due time.
        m_program.signInDueAt = QDateTime();
        // The state shows Connecting at once, before the posted SignInAgain reaches startLogin
        // through signInAgain.
        main.send(MainKeys::LoginState, Value(LoginStates::Connecting));
        // Outside the tick: a slow sign-in must not stop the countdown (the timer waits for its tick).
        LMB.postMessage(MainMessages::SignInAgain);
    }
}

// lmb is taken by value, so the coroutine frame holds its own copy after the caller has returned.
QCoro::Task<> MainLogic::signOutThenClose(LogicManagerBridge lmb, ProgramContext& program)
{
    {
        // The block ends work and login before the interface is cleared.
        const AuctionSession::Work work(program.session);
        SiteLogin login(program.session);
        co_await login.logout();
    }
    lmb.clearInterface();
}

void MainLogic::showEarlierLog()
{
    // Without a log file there is nothing earlier to show.
    if (!m_program.logFile)
        return;
    for (const QString& line : m_program.logFile->readRecent(EarlierLogLines))
        BidLog::show(LMB, line);
}

void MainLogic::showPanel(MainArea& main, const QString& panel)
{
    // A name outside Panels is ignored, so nothing unknown is saved as the last panel.
    if (std::find(std::begin(Panels), std::end(Panels), panel) == std::end(Panels))
        return;
    // The setting is written only when the choice differs, sparing a settings write on each
    // repeat.
    if (lastPanel(main) != panel)
        main.writeSetting(SettingsKeys::WindowSection, LastPanelKey, panel);
    // A panel whose close box unloaded its window is loaded anew.
    if (LMB.value(PanelKeys::Closed, panel).toBool()) {
        // The flag is cleared before Start, so the next close box sets it anew.
        LMB.setValue(PanelKeys::Closed, Value(false), panel);
        LMB.sendMessage(AreaMessages::Start, panel);
        refillPanel(panel);
    }
    // Only the chosen panel is visible; every other panel in Panels is hidden.
    LMB.sendIFCommand(InterfaceCommands::ifCmdVisible(true), panel, panel);
    LMB.sendIFCommand(InterfaceCommands::ifCmdChangeWindowState(2), panel, panel);
    for (const QString& other : Panels) {
        if (other != panel)
            LMB.sendIFCommand(InterfaceCommands::ifCmdVisible(false), other, other);
    }
}

void MainLogic::panelClosed(MainArea& main, const QString& panel)
{
    // The selector lets go of a panel that is gone, so choosing it again is a choice the window reports.
    if (main.text(MainKeys::PanelChoice) == panel)
        main.send(MainKeys::PanelChoice, Value(QString()));
}

// Browser has nothing to refill. The list panels get both lists through the same handlers the list
// changes use.
void MainLogic::refillPanel(const QString& panel)
{
    // A new window knows only what its area holds; the lists and the log lines went to the old one.
    if (panel == Areas::Log) {
        showEarlierLog();
    } else if (panel == Areas::MainPanel || panel == Areas::Grouping) {
        receiveMessage(MainMessages::AuctionListChanged);
        receiveMessage(MainMessages::GroupCountsChanged);
    }
}

QString MainLogic::lastPanel(const MainArea& main)
{
    // An empty or unknown saved name falls back to the first panel, the main panel.
    const QString saved = main.setting(SettingsKeys::WindowSection, LastPanelKey);
    const bool known = std::find(std::begin(Panels), std::end(Panels), saved) != std::end(Panels);
    return known ? saved : Panels[0];
}

void MainLogic::openItemPage(MainArea& main)
{
    // Uses the auction ID in the toolbar; itemPage checks that one is named first.
    const QString url = m_program.session.site().getItemPageURL(main.text(AuctionColumns::AuctionId));
    QDesktopServices::openUrl(QUrl(url));
}

void MainLogic::receiveMessage(const QString& message)
{
    // One handler per message; a message no handler knows is not for this area.
    using Handler = void (MainLogic::*)(MainArea&);
    // Built once for the whole run. Each handler takes the MainArea made for this delivery.
    static const QHash<QString, Handler> handlers{
        {AreaMessages::Start, &MainLogic::start},
        {AreaMessages::Cancel, &MainLogic::askToQuit},
        {MainMessages::QuitConfirmed, &MainLogic::quit},
        {MainMessages::Account, &MainLogic::openAccount},
        {MainMessages::SignInAgain, &MainLogic::signInAgain},
        {MainMessages::AccountChanged, &MainLogic::accountChanged},
        {MainMessages::Countdown, &MainLogic::countdownTick},
        {Countdown::BidTimeMessage, &MainLogic::bidTime},
        {MainMessages::Register, &MainLogic::registerAuction},
        {QStringLiteral("更新確認Yes"), &MainLogic::updateConfirmed},
        {MainMessages::GroupsChanged, &MainLogic::groupsChanged},
        {MainMessages::Delete, &MainLogic::deleteAuction},
        {MainMessages::AuctionIdChanged, &MainLogic::auctionIdChanged},
        {MainMessages::ItemPage, &MainLogic::itemPage},
        {MainMessages::Fetch, &MainLogic::fetchLatest},
        {MainMessages::FetchAll, &MainLogic::fetchAllLatest},
        {MainMessages::Clean, &MainLogic::askToClean},
        {QStringLiteral("掃除確認Yes"), &MainLogic::cleanConfirmed},
        {MainMessages::AuctionListChanged, &MainLogic::auctionListChanged},
        {MainMessages::GroupCountsChanged, &MainLogic::groupCountsChanged},
        {MainMessages::Notifications, &MainLogic::switchNotifications},
        {MainMessages::ImportWatchList, &MainLogic::importWatchList},
    };
    MainArea main(LMB, m_program);
    // Messages missing from the table are dropped without effect.
    if (const auto handler = handlers.constFind(message); handler != handlers.constEnd())
        (this->*handler.value())(main);
}

bool MainLogic::auctionChosen(MainArea& main)
{
    // The buttons that act on one auction only beep while the toolbar names none.
    if (!main.text(AuctionColumns::AuctionId).isEmpty())
        return true;
    MainArea::beep();
    return false;
}

void MainLogic::askToQuit(MainArea& main)
{
    main.msgBox(MainMessages::Quit,
                MessageBoxButtons::YesNo,
                QStringLiteral("(Velmoro) アプリケーションの終了"),
                QStringLiteral("終了してもよろしいですか？"));
}

// Returns at once; the sign-out goes on in the task, which clears the interface when it ends.
void MainLogic::quit(MainArea&)
{
    // The windows close once the site has signed the session out.
    signOutThenClose(LMB, m_program);
}

void MainLogic::openAccount(MainArea&)
{
    LMB.sendMessage(AreaMessages::Start, Areas::Account);
}

void MainLogic::signInAgain(MainArea& main)
{
    // As at start, but with no login ID there is only a beep and no account window.
    if (main.text(MainKeys::LoginId).isEmpty())
        MainArea::beep();
    else if (main.value(MainKeys::PasswordUnreadable).toBool())
        askForDamagedPassword(main);
    else
        startLogin(main);
}

void MainLogic::accountChanged(MainArea&)
{
    // Goes through the dispatch table to signInAgain, so the same three-way check applies.
    if (m_program.accountSignInPending)
        receiveMessage(MainMessages::SignInAgain);
}

void MainLogic::countdownTick(MainArea& main)
{
    // The clock is shown on every tick, even while a failed sign-in holds the countdown back.
    main.windowData(Areas::Main, MainKeys::CurrentTime, Value(MainArea::now()));
    if (keepSignedIn(main)) {
        Countdown(main).tick();
        // After the tick: whether a bid is due soon is what it has just found.
        startDailySignInWhenDue(main);
    }
}

void MainLogic::bidTime(MainArea& main)
{
    // A failed sign-in holds the bids back as it holds back the tick.
    if (main.text(MainKeys::LoginState) != LoginStates::Failed)
        Countdown(main).startDueBids();
}

void MainLogic::registerAuction(MainArea& main)
{
    if (!auctionChosen(main))
        return;
    // A refusal for the method and lead seconds only shows a box; nothing is registered.
    if (const auto refusal = RegistrationRules::leadSeconds(main.text(AuctionColumns::Method),
                                                            main.value(AuctionColumns::LeadSeconds).toLong()))
        main.msgBox(QString(), QString(), refusal->title, refusal->text);
    else
        AuctionRegistry(main).registerOrConfirmUpdate();
}

void MainLogic::updateConfirmed(MainArea& main)
{
    AuctionRegistry(main).saveSettings();
}

void MainLogic::groupsChanged(MainArea& main)
{
    GroupCounts(main).assign();
}

void MainLogic::deleteAuction(MainArea& main)
{
    if (!auctionChosen(main))
        return;
    AuctionRegistry(main).remove();
    // The main panel's selection is cleared after the removal.
    LMB.sendData(PanelKeys::SelectedAuction, Value(QString()), QString(), Areas::MainPanel);
}

void MainLogic::auctionIdChanged(MainArea& main)
{
    AuctionRegistry(main).lookUpItemInfo();
}

void MainLogic::itemPage(MainArea& main)
{
    if (auctionChosen(main))
        openItemPage(main);
}

void MainLogic::fetchLatest(MainArea& main)
{
    if (auctionChosen(main))
        Countdown(main).requestLatest();
}

void MainLogic::fetchAllLatest(MainArea& main)
{
    Countdown(main).requestAllLatest();
}

void MainLogic::askToClean(MainArea& main)
{
    main.msgBox(QStringLiteral("掃除確認"),
                MessageBoxButtons::YesNo,
                QStringLiteral("掃除の確認"),
                QStringLiteral("終了済みの項目をリストから削除します。よろしいですか？"));
}

void MainLogic::cleanConfirmed(MainArea& main)
{
    AuctionRegistry(main).cleanEnded();
}

void MainLogic::auctionListChanged(MainArea& main)
{
    // One read of the list, sent to both list panels; then the grouping list is rebuilt from it.
    const QString xml = LMB.getListXML(PanelKeys::AuctionList);
    main.windowData(Areas::MainPanel, PanelKeys::AuctionList, Value(xml));
    main.windowData(Areas::Grouping, PanelKeys::AuctionList, Value(xml));
    GroupCounts(main).rebuildGroupingList();
}

void MainLogic::groupCountsChanged(MainArea& main)
{
    main.windowData(Areas::Grouping, GroupingKeys::CountList, Value(LMB.getListXML(GroupingKeys::CountList)));
}

void MainLogic::importWatchList(MainArea& main)
{
    AuctionRegistry(main).importWatchList();
}

void MainLogic::receiveData(const QString& keyword, const QString& keyIndex, const Value& value)
{
    MainArea main(LMB, m_program);
    // Branches on the keyword; any keyword not listed here is ignored.
    if (keyword == MainKeys::PanelChoice) {
        showPanel(main, value.toString());
    } else if (keyword == PanelKeys::Closed && value.toBool()) {
        panelClosed(main, keyIndex);
    } else if (keyword == PanelKeys::SelectedAuction) {
        AuctionRegistry(main).fillToolbarFromSelection(value.toString());
    } else if (keyword == QueueKeys::LatestInfo || keyword == QueueKeys::BidResult) {
        // Forget the value at once: the next result may be the same text and must arrive too.
        LMB.setValue(keyword, Value());
        Countdown countdown(main);
        if (keyword == QueueKeys::LatestInfo)
            countdown.applyLatestInfo(value.toString());
        else
            countdown.applyBidResult(value.toString());
    } else if (keyword == QueueKeys::CheckResult) {
        // Cleared at once for the same reason as the queue results above.
        LMB.setValue(keyword, Value());
        BidReadiness(main).applyCheck(value.toString());
    } else if (keyword == AuctionColumns::AutoExtension) {
        // "無" forces the method to OneShot and disables the step method; any other value enables
        // it again.
        if (value.toString() == u"無") {
            main.send(AuctionColumns::Method, Value(BidMethods::OneShot));
            main.send(MainKeys::StepMethodEnabled, Value(false));
        } else {
            main.send(MainKeys::StepMethodEnabled, Value(true));
        }
    } else if (keyword == GroupingKeys::NewPurchase) {
        // keyIndex names the group whose count is set.
        GroupCounts(main).setPurchaseCount(keyIndex, value.toLong());
    } else if (keyword == GroupingKeys::NewWon) {
        GroupCounts(main).setWonCount(keyIndex, value.toLong());
    }
}

} // namespace velmoro
