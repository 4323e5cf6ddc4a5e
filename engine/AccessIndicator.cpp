#include "AccessIndicator.h"

#include "framework/InterfaceCommands.h"
#include "framework/LogicManagerBridge.h"

#include <QApplication>
#include <QCursor>

namespace velmoro {

namespace {
const QString MainArea = QStringLiteral("Main");

void sendStatus(LogicManagerBridge& lmb, const QString& text)
{
    lmb.SendIFCommand(
        InterfaceCommands::IFCmdData(QStringLiteral("StatusMessage"), QString(), Value(text)), MainArea, MainArea);
}
} // namespace

void AccessIndicator::Begin(LogicManagerBridge& lmb, const QString& statusText)
{
    const bool first = m_open++ == 0;
    if (first) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        lmb.SendIFCommand(QStringLiteral("ACCESS_LOCK"), QString(), QString());
    }
    sendStatus(lmb, statusText);
    if (first)
        lmb.SendIFCommand(InterfaceCommands::IFCmdMessage(QStringLiteral("DB_ACCESS_START_KEY")), MainArea, MainArea);
}

void AccessIndicator::End(LogicManagerBridge& lmb)
{
    if (m_open == 0)
        return;
    if (--m_open > 0)
        return;
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    lmb.SendIFCommand(QStringLiteral("ACCESS_UNLOCK"), QString(), QString());
    lmb.SendIFCommand(InterfaceCommands::IFCmdMessage(QStringLiteral("DB_ACCESS_END_KEY")), MainArea, MainArea);
    sendStatus(lmb, QString());
}

} // namespace velmoro
