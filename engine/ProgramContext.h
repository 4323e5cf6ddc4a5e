#pragma once

#include "engine/AccessIndicator.h"
#include "engine/SnipeWatch.h"
#include "engine/bidlog/BidLogFile.h"
#include "engine/desktop/DesktopNotices.h"
#include "engine/desktop/DesktopNotifier.h"
#include "engine/desktop/SleepInhibitor.h"
#include "engine/readiness/BidCheckSchedule.h"
#include "engine/readiness/PageShapeWatch.h"
#include "engine/readiness/ReadinessWarnings.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace velmoro {

class AuctionSession;

// The program-wide values every logic shares for the whole run: the site session (cookie list, proxy,
// server table), the access indicator and the countdown interval. The start routine owns it.
struct ProgramContext
{
    explicit ProgramContext(AuctionSession& siteSession)
        : session(siteSession)
    {
    }

    AuctionSession& session;
    AccessIndicator access;
    QString settingsPath; // "velmoro.ini" beside the program unless a test says otherwise
    int countdownSeconds = 1;

    // A settings write failed: the lists in memory are written out whole at the next change; the user
    // is told once per run.
    bool settingsOutOfDate = false;
    bool settingsFailureShown = false;
    QStringList settingsRemovalsPending; // auction IDs whose entries still have to go

    SnipeWatch watch;
    // The checks of each auction's bid path, the warnings they raised and the site's pages as read.
    BidCheckSchedule checks;
    ReadinessWarnings warnings;
    PageShapeWatch shapes;
    // Bids with a timer of their own: the instant (ms since the epoch) each is to start.
    QHash<QString, qint64> bidStarts;
    // The log kept beside the settings file, from the start on.
    std::unique_ptr<BidLogFile> logFile;
    void writeLogFile(const QString& line) const
    {
        if (logFile)
            logFile->append(line);
        if (logLineWritten)
            logLineWritten(line);
    }
    // Told every new line of the user's log (the command line follows the log with it).
    std::function<void(const QString&)> logLineWritten;
    // Lines for the user's log that arrive between ticks (from the sleep lock's answers, from the command
    // line's socket); the next tick writes them. Logic objects live for one delivery only, so nothing may
    // keep one to log through.
    QStringList pendingLog;
    // Held while a bid is due within SleepGuardSeconds; made on first need. Tests put in their own maker.
    static constexpr int SleepGuardSeconds = 300;
    std::unique_ptr<SleepInhibitor> sleepInhibitor;
    std::function<std::unique_ptr<SleepInhibitor>(SleepInhibitor::LogFunction)> makeSleepInhibitor;
    // What the desktop has been told, and where notices go: the start routine puts in the desktop's
    // notification service, tests their own; without one a notice is only logged.
    DesktopNotices notices;
    std::unique_ptr<DesktopNotifier> notifier;
    // The account was changed and no sign-in has started since.
    bool accountSignInPending = false;
    // The last sign-in begun, running or done; yields whether it signed in. The command line awaits it.
    std::optional<QCoro::Task<bool>> signInRun;
    // A bid is due within SleepGuardSeconds or on its way, as the last tick found.
    bool bidDueSoon = false;
    // The daily sign-in: when it is due, and whether it is waiting for a bid.
    QDateTime signInDueAt;
    bool signInPutOff = false;
    // A sign-in that failed on the network is tried again by itself after signInRetrySeconds.
    QDateTime signInRetryAt;
    int signInRetrySeconds = 0;
};

} // namespace velmoro
