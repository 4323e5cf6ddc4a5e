#include "MainProgram.h"

#include "HeadlessWindows.h"
#include "ProgramFactories.h"

#include "auction/AuctionSession.h"
#include "engine/ProgramContext.h"
#include "engine/control/ControlChannel.h"
#include "engine/control/ControlServer.h"
#include "engine/desktop/FreedesktopNotifier.h"
#include "framework/DriverFactory.h"
#include "framework/LogicAllocator.h"
#include "framework/PlainMessageBox.h"
#include "framework/ProgramCore.h"
#include "framework/TrayMessage.h"
#include "framework/WindowFactory.h"
#include "keywords/Areas.h"
#include "keywords/MainKeywords.h"
#include "liststore/RowsetDocument.h"
#include "shared/AppPath.h"
#include "shared/SettingsLocation.h"
#include "shared/SingleInstanceGuard.h"
#include "updating/UpdateCommit.h"
#include "webservice/WebService.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdlib>
#include <memory>

namespace velmoro::MainProgram {

namespace {
Q_LOGGING_CATEGORY(lcProgram, "velmoro.program")

// The program-wide values: the site session every worker shares, the core that outlives every window,
// and the command line's way in.
std::unique_ptr<AuctionSession> programSession;
std::unique_ptr<ProgramContext> programContext;
std::unique_ptr<ProgramCore> programCore;
// The tray icon that carries notices where the desktop has no notification service.
std::unique_ptr<TrayMessage> programTray;

// An update whose commit was cut off (a crash, a power cut) is finished or undone before anything of
// the program folder is read, so that the program never runs on a mixture of two versions' files.
void recoverInterruptedUpdate()
{
    const QString folder = AppPath::getAppPath();
    if (SettingsLocation::isPackageManaged(folder))
        return;
    QString detail;
    const auto outcome = UpdateCommit::recover(folder, &detail);
    if (outcome != UpdateCommit::Recovery::Nothing && outcome != UpdateCommit::Recovery::Busy)
        QTextStream(stderr) << "Velmoro: " << detail << "\n";
}

std::unique_ptr<ControlServer> controlServer;
// The web page for phones; off until the settings or "velmoro web on" turn it on.
std::unique_ptr<WebService> webService;

// Started a second time without a screen, the program must not bring the first one's window forward
// and end quietly: it says where the running one is reached instead.
void refuseSecondHeadless()
{
    QLocalSocket socket;
    socket.connectToServer(ControlChannel::socketPath());
    if (!socket.waitForConnected(1000))
        return;
    QTextStream(stderr) << "Velmoro runs already for this user; drive it with velmoro status, velmoro add, …\n";
    std::exit(1);
}

void listenForCommandLine()
{
    controlServer = std::make_unique<ControlServer>(programCore->logicManager(), *programContext, &endWithoutAsking);
    if (!controlServer->listen(ControlChannel::socketPath()))
        qCWarning(lcProgram).noquote() << "the command line cannot reach this Velmoro:" << controlServer->errorString();
}

void serveWebPage()
{
    webService = std::make_unique<WebService>(programCore->logicManager(), *programContext);
    controlServer->addCommand(ControlCommandNames::Web,
                              [](const QJsonObject& request, std::function<void(ControlCommands::Reply)> reply) {
                                  if (webService)
                                      webService->command(request, std::move(reply));
                              });
    webService->startFromSettings();
}
} // namespace

void run(const QString& settingsPath, bool headless)
{
    if (headless)
        refuseSecondHeadless();
    SingleInstanceGuard::checkPrevInstance(QString(), true, QString());
    recoverInterruptedUpdate();
    RowsetDocument::setMessageBoxHandler(&PlainMessageBox::show);
    const QString settings = SettingsLocation::settingsFile(AppPath::getAppPath(), settingsPath);
    // A first start in this place: the user should learn where the settings and the log go.
    if (const QString notice = SettingsLocation::prepareFirstStart(settings); !notice.isEmpty())
        QTextStream(stderr) << notice << "\n";
    programSession = std::make_unique<AuctionSession>(SiteHosts::fromSettings(settings));
    programContext = std::make_unique<ProgramContext>(*programSession);
    programContext->settingsPath = settings;
    FreedesktopNotifier::Fallback toTray;
    if (!headless) {
        programTray = std::make_unique<TrayMessage>(MainWindow::programIcon());
        QObject::connect(programTray.get(), &TrayMessage::activated, [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* main = qobject_cast<MainWindow*>(window)) {
                    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
                    main->raise();
                    main->activateWindow();
                }
            }
        });
        toTray = [](const DesktopNotice& notice) {
            return programTray && programTray->show(notice.summary, notice.body, notice.urgent);
        };
    }
    programContext->notifier = std::make_unique<FreedesktopNotifier>(std::move(toTray));
    programCore = std::make_unique<ProgramCore>();
    programCore->setLogicAllocator(ProgramFactories::logic(*programContext));
    auto drivers = std::make_shared<DriverFactory>();
    std::shared_ptr<WindowFactory> interfaces;
    if (headless) {
        interfaces = std::make_shared<WindowFactory>();
        HeadlessWindows::addTo(*interfaces, *drivers, *programContext, [] {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        });
    } else {
        interfaces = ProgramFactories::interfaces(*programContext);
    }
    programCore->setIFDriverAllocator(drivers);
    programCore->setIFAllocator(interfaces);
    programCore->sendMessage(Areas::Main, AreaMessages::Start);
    listenForCommandLine();
    serveWebPage();
}

void endWithoutAsking()
{
    if (programCore)
        programCore->sendMessage(Areas::Main, MainMessages::QuitConfirmed);
}

void shutdown()
{
    webService.reset();
    controlServer.reset();
    programCore.reset();
    programContext.reset();
    programTray.reset();
    programSession.reset();
}

} // namespace velmoro::MainProgram
