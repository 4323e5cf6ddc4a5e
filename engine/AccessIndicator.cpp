#include "AccessIndicator.h"

#include "framework/CommandWords.h"
#include "framework/InterfaceCommands.h"
#include "framework/LogicManagerBridge.h"
#include "keywords/Areas.h"
#include "keywords/MainKeywords.h"

#include <QApplication>
#include <QCursor>

namespace velmoro {

namespace {
const QString MainArea = Areas::Main;

void sendStatus(LogicManagerBridge& lmb, const QString& text)
{
    lmb.SendIFCommand(
        InterfaceCommands::IFCmdData(MainKeys::StatusMessage, QString(), Value(text)), MainArea, MainArea);
}
} // namespace

void AccessIndicator::Begin(LogicManagerBridge& lmb, const QString& statusText)
{
    const bool first = m_open++ == 0;
    if (first) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        lmb.SendIFCommand(CommandWords::AccessLock, QString(), QString());
    }
    sendStatus(lmb, statusText);
    if (first)
        lmb.SendIFCommand(InterfaceCommands::IFCmdMessage(MainWindowCommands::AccessStarted), MainArea, MainArea);
}

void AccessIndicator::End(LogicManagerBridge& lmb)
{
    if (m_open == 0)
        return;
    if (--m_open > 0)
        return;
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    lmb.SendIFCommand(CommandWords::AccessUnlock, QString(), QString());
    lmb.SendIFCommand(InterfaceCommands::IFCmdMessage(MainWindowCommands::AccessEnded), MainArea, MainArea);
    sendStatus(lmb, QString());
}

} // namespace velmoro
