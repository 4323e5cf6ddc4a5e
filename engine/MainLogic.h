#pragma once

#include "auction/SiteLogin.h"
#include "framework/LogicClass.h"

#include <QCoro/QCoroTask>

namespace velmoro {

class MainArea;
struct ProgramContext;

// The logic of area "Main": the program's start, the dispatch of the main window's buttons and data,
// the sign-in and its daily schedule, the countdown and the exit. The auction list, the countdown's
// decisions and the groups are in AuctionRegistry, Countdown and GroupCounts.
class MainLogic : public LogicClass
{
public:
    // A sign-in that failed on the network is tried again after 30 s, then after twice the pause
    // before, at most 10 minutes.
    static constexpr int FirstSignInRetrySeconds = 30;
    static constexpr int LastSignInRetrySeconds = 600;
    // The daily sign-in waits while a bid is due within five minutes, but not longer than this.
    static constexpr int LongestSignInDelaySeconds = 3600;
    // Lines of the earlier runs' log the log panel shows at the start.
    static constexpr int EarlierLogLines = 200;

    explicit MainLogic(ProgramContext& program);

    void logicInitialize() override;
    void receiveData(const QString& keyword, const QString& keyIndex, const velmoro::Value& value) override;
    void receiveMessage(const QString& message) override;

private:
    // The handlers of receiveMessage, one per message.
    void start(MainArea& main);
    void askToQuit(MainArea& main);
    void quit(MainArea& main);
    void openAccount(MainArea& main);
    void signInAgain(MainArea& main);
    void accountChanged(MainArea& main);
    void countdownTick(MainArea& main);
    void bidTime(MainArea& main);
    void registerAuction(MainArea& main);
    void updateConfirmed(MainArea& main);
    void groupsChanged(MainArea& main);
    void deleteAuction(MainArea& main);
    void auctionIdChanged(MainArea& main);
    void itemPage(MainArea& main);
    void fetchLatest(MainArea& main);
    void fetchAllLatest(MainArea& main);
    void askToClean(MainArea& main);
    void cleanConfirmed(MainArea& main);
    void auctionListChanged(MainArea& main);
    void groupCountsChanged(MainArea& main);
    void importWatchList(MainArea& main);
    // True when the toolbar names an auction; beeps otherwise.
    static bool auctionChosen(MainArea& main);
    void startLogin(MainArea& main);
    void askForDamagedPassword(MainArea& main);
    // False when the tick must stop here (the last sign-in failed).
    bool keepSignedIn(MainArea& main);
    void startDailySignInWhenDue(MainArea& main);
    void switchNotifications(MainArea& main);
    static QCoro::Task<> signOutThenClose(LogicManagerBridge lmb, ProgramContext& program);
    void showPanel(MainArea& main, const QString& panel);
    void panelClosed(MainArea& main, const QString& panel);
    void refillPanel(const QString& panel);
    static QString lastPanel(const MainArea& main);
    void showEarlierLog();
    void openItemPage(MainArea& main);

    ProgramContext& m_program;
};

} // namespace velmoro
