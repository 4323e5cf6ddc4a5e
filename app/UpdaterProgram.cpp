#include "UpdaterProgram.h"

#include "shared/SingleInstanceGuard.h"
#include "shared/SingleInstanceServer.h"
#include "updater/ReleaseKey.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterLog.h"

#include <QCoreApplication>

#include <memory>

namespace velmoro::UpdaterProgram {

QCoro::Task<> run()
{
    SingleInstanceGuard::checkPrevInstance(QString(), true, QString());
    // Leaves a trace of a later start that was sent here, since that start shows nothing itself.
    if (auto* server = QCoreApplication::instance()->findChild<SingleInstanceServer*>()) {
        QObject::connect(server, &SingleInstanceServer::activated, server, [] {
            qCInfo(lcUpdater) << "another start of the updater was sent to this one";
        });
    }
    // Fixed when the program is built: nothing the update server or the settings say can change it.
    auto startup = std::make_unique<UpdateRun>(ReleaseKey::fromText(QStringLiteral(VELMORO_RELEASE_PUBLIC_KEY)));
    co_await startup->runUpdate();
}

} // namespace velmoro::UpdaterProgram
