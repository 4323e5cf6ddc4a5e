/*
 * Counts overlapping accesses in m_open. The first begin sets the busy cursor and sends the lock
 * command and the start message. The last end undoes these and puts back the standing status text.
 * Every begin shows its own status text. setStanding shows its text at once only while no access
 * is open.
 */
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

void sendStatus(LogicManagerBridge& lmb, const QString& text)
{
    lmb.sendIFCommand(
        InterfaceCommands::ifCmdData(MainKeys::StatusMessage, QString(), Value(text)), Areas::Main, Areas::Main);
}
} // namespace

void AccessIndicator::begin(LogicManagerBridge& lmb, const QString& statusText)
{
    // Post-increment: first is true only when the count was 0 before this call.
    const bool first = m_open++ == 0;
    if (first) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        lmb.sendIFCommand(CommandWords::AccessLock, QString(), QString());
    }
    sendStatus(lmb, statusText);
    if (first)
        lmb.sendIFCommand(InterfaceCommands::ifCmdMessage(MainWindowCommands::AccessStarted), Areas::Main, Areas::Main);
}

void AccessIndicator::end(LogicManagerBridge& lmb)
{
    if (m_open == 0)
        return;
    if (--m_open > 0)
        return;
    // Restores the cursor only when an override is set, so nothing is popped when there is none.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    lmb.sendIFCommand(CommandWords::AccessUnlock, QString(), QString());
    lmb.sendIFCommand(InterfaceCommands::ifCmdMessage(MainWindowCommands::AccessEnded), Areas::Main, Areas::Main);
    // Once idle, the status falls back to the standing text, which may be empty.
    sendStatus(lmb, m_standing);
}

void AccessIndicator::setStanding(LogicManagerBridge& lmb, const QString& text)
{
    if (text == m_standing)
        return;
    m_standing = text;
    if (m_open == 0)
        sendStatus(lmb, m_standing);
}

} // namespace velmoro
