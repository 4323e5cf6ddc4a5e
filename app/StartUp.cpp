/*
 * Builds the program-wide session and core at start and tears them down at the end, in the reverse
 * order. Core() returns null before Main() has run and after Shutdown().
 */
#include "StartUp.h"

#include "ProgramFactories.h"

#include "auction/AuctionSession.h"
#include "engine/RecXMLDomWrap.h"
#include "framework/AppPath.h"
#include "framework/CorvelCoreClass.h"
#include "framework/IFDriverAllocator.h"
#include "framework/LogicAllocator.h"
#include "framework/NoMultipleStartup.h"
#include "framework/PlainMessageBox.h"

#include <memory>

namespace velmoro::StartUp {

namespace {
// The program-wide values: the site session every worker shares, and the core that outlives every window.
std::unique_ptr<AuctionSession> programSession;
std::unique_ptr<CorvelCoreClass> programCore;
} // namespace

void Main()
{
    NoMultipleStartup::CheckPrevInstance(QString(), true, QString());
    RecXMLDomWrap::setMessageBoxHandler(&PlainMessageBox::Show);
    programSession = std::make_unique<AuctionSession>(
        SiteHosts::fromSettings(AppPath::GetAppPath() + QStringLiteral("velmoro.ini")));
    // The session is installed before the core exists, so whatever the core builds while it
    // handles the first message can already reach it.
    AuctionSession::InstallProgramSession(programSession.get());
    programCore = std::make_unique<CorvelCoreClass>();
    programCore->SetLogicAllocator(ProgramFactories::Logic());
    programCore->SetIFDriverAllocator(std::make_shared<IFDriverAllocator>());
    programCore->SetIFAllocator(ProgramFactories::Interfaces(*programSession));
    programCore->SendMessage(QStringLiteral("Main"), QStringLiteral("開始"));
}

CorvelCoreClass* Core()
{
    return programCore.get();
}

void Shutdown()
{
    // The core goes first, while the session it was built over is still installed. The session is
    // then uninstalled before it is freed, so no installed pointer outlives it.
    programCore.reset();
    AuctionSession::InstallProgramSession(nullptr);
    programSession.reset();
}

} // namespace velmoro::StartUp
