#pragma once

#include "engine/AccessIndicator.h"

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
    int countdownSeconds = 1;
};

} // namespace velmoro
