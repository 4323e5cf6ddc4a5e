#include "UpdaterProgram.h"

#include "framework/NoMultipleStartup.h"
#include "framework/SingleInstanceServer.h"
#include "updater/CLStartup.h"
#include "updater/UpdaterLog.h"

#include <QCoreApplication>

#include <memory>

namespace velmoro::UpdaterProgram {

void Main()
{
    NoMultipleStartup::CheckPrevInstance(QString(), true, QString());
    // Leaves a trace of a later start that was sent here, since that start shows nothing itself.
    if (auto* server = QCoreApplication::instance()->findChild<SingleInstanceServer*>()) {
        QObject::connect(server, &SingleInstanceServer::activated, server, [] {
            qCInfo(lcUpdater) << "another start of the updater was sent to this one";
        });
    }
    auto startup = std::make_unique<CLStartup>();
    startup->RunUpdate();
}

} // namespace velmoro::UpdaterProgram
