/*
 * append sends one line to three places in order: the bidlog logging category, the file sink if
 * one is set, then the log panel. show does only the last step.
 */
#include "BidLog.h"

#include "framework/InterfaceCommands.h"
#include "framework/LogicManagerBridge.h"
#include "keywords/Areas.h"
#include "keywords/LogKeywords.h"

#include <QLoggingCategory>

namespace velmoro::BidLog {

namespace {
Q_LOGGING_CATEGORY(lcBidLog, "velmoro.bidlog")
} // namespace

void append(LogicManagerBridge& lmb, const QString& line, const FileSink& fileSink)
{
    // noquote prints the line's text as it is, without added quotes.
    qCInfo(lcBidLog).noquote() << line;
    if (fileSink)
        fileSink(line);
    show(lmb, line);
}

void show(LogicManagerBridge& lmb, const QString& line)
{
    lmb.sendIFCommand(InterfaceCommands::ifCmdData(LogKeys::Line, QString(), Value(line)), Areas::Log, Areas::Log);
}

} // namespace velmoro::BidLog
