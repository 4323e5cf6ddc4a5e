#pragma once

#include "auction/SiteLogin.h"
#include "framework/LogicManagerBridge.h"

#include <QCoro/QCoroTask>

namespace velmoro {

class MainArea;
struct ProgramContext;

// One sign-in of the stored account, from "接続中" to the state, log lines and notices it ends with. It
// runs beside the countdown and the bids: it begins once no confirmation is in flight, signs in on a
// copy of the cookie jar and hands the session the new jar only when signed in.
class SignInRun
{
public:
    // lmb names area "Main". Yields whether the account is signed in.
    static QCoro::Task<bool> run(LogicManagerBridge lmb, ProgramContext& program);

    // What a failed sign-in says, and when it is tried again by itself.
    static void reportFailure(MainArea& main,
                              ProgramContext& program,
                              const QString& loginId,
                              SiteLogin::Outcome outcome,
                              const QString& trouble);
};

} // namespace velmoro
