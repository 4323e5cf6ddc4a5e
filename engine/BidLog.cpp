/*
 * Each log line is written to the logging category, then to the file sink when one is given, and
 * then to the log area as an interface data command. Show sends the line only to the log area.
 */
#include "BidLog.h"

#include "framework/InterfaceCommands.h"
#include "framework/LogicManagerBridge.h"

#include <QLoggingCategory>

namespace velmoro::BidLog {

namespace {
Q_LOGGING_CATEGORY(lcBidLog, "velmoro.bidlog")
const QString LogArea = QStringLiteral("ログ");
} // namespace

void Append(LogicManagerBridge& lmb, const QString& line, const FileSink& fileSink)
{
    qCInfo(lcBidLog).noquote() << line;
    if (fileSink)
        fileSink(line);
    Show(lmb, line);
}

void Show(LogicManagerBridge& lmb, const QString& line)
{
    lmb.SendIFCommand(InterfaceCommands::IFCmdData(LogArea, QString(), Value(line)), LogArea, LogArea);
}

} // namespace velmoro::BidLog
