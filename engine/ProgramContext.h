#pragma once

#include "engine/AccessIndicator.h"
#include "engine/SnipeWatch.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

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
    // A sign-in that failed on the network is tried again by itself after signInRetrySeconds.
    QDateTime signInRetryAt;
    int signInRetrySeconds = 0;
};

} // namespace velmoro
