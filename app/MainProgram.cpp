#include "MainProgram.h"

#include "ProgramFactories.h"

#include "auction/AuctionSession.h"
#include "common/UpdateCommit.h"
#include "engine/ProgramContext.h"
#include "engine/RecXMLDomWrap.h"
#include "framework/AppPath.h"
#include "framework/CorvelCoreClass.h"
#include "framework/IFDriverAllocator.h"
#include "framework/LogicAllocator.h"
#include "framework/NoMultipleStartup.h"
#include "framework/PlainMessageBox.h"
#include "framework/SettingsLocation.h"

#include <QTextStream>

#include <memory>

namespace velmoro::MainProgram {

namespace {
// The program-wide values: the site session every worker shares, and the core that outlives every window.
std::unique_ptr<AuctionSession> programSession;
std::unique_ptr<ProgramContext> programContext;
std::unique_ptr<CorvelCoreClass> programCore;

// An update whose commit was cut off (a crash, a power cut) is finished or undone before anything of
// the program folder is read, so that the program never runs on a mixture of two versions' files.
void recoverInterruptedUpdate()
{
    const QString folder = AppPath::GetAppPath();
    if (SettingsLocation::IsPackageManaged(folder))
        return;
    QString detail;
    const auto outcome = UpdateCommit::Recover(folder, &detail);
    if (outcome != UpdateCommit::Recovery::Nothing && outcome != UpdateCommit::Recovery::Busy)
        QTextStream(stderr) << "Velmoro: " << detail << "\n";
}

} // namespace

void Main(const QString& settingsPath)
{
    NoMultipleStartup::CheckPrevInstance(QString(), true, QString());
    recoverInterruptedUpdate();
    RecXMLDomWrap::setMessageBoxHandler(&PlainMessageBox::Show);
    const QString settings = SettingsLocation::SettingsFile(AppPath::GetAppPath(), settingsPath);
    // A first start in this place: the user should learn where the settings and the log go.
    if (const QString notice = SettingsLocation::PrepareFirstStart(settings); !notice.isEmpty())
        QTextStream(stderr) << notice << "\n";
    programSession = std::make_unique<AuctionSession>(SiteHosts::fromSettings(settings));
    programContext = std::make_unique<ProgramContext>(*programSession);
    programContext->settingsPath = settings;
    programCore = std::make_unique<CorvelCoreClass>();
    programCore->SetLogicAllocator(ProgramFactories::Logic(*programContext));
    programCore->SetIFDriverAllocator(std::make_shared<IFDriverAllocator>());
    programCore->SetIFAllocator(ProgramFactories::Interfaces(*programContext));
    programCore->SendMessage(QStringLiteral("Main"), QStringLiteral("開始"));
}

void EndWithoutAsking()
{
    if (programCore)
        programCore->SendMessage(QStringLiteral("Main"), QStringLiteral("ENDYes"));
}

void Shutdown()
{
    programCore.reset();
    programContext.reset();
    programSession.reset();
}

} // namespace velmoro::MainProgram
