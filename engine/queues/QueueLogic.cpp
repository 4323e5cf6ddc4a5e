/*
 * Serves the logic side of a queue window. The area's Start and Cancel messages load and unload
 * the window's interface. The prefixed AccessStart and AccessEnd messages drive the access
 * indicator with the target auction's ID, and ErrorMessage writes a log line. Only data under the
 * configured result keyword is forwarded, to Main.
 */
#include "QueueLogic.h"

#include "common/Clock.h"
#include "engine/AccessIndicator.h"
#include "engine/bidlog/BidLog.h"
#include "framework/InterfaceCommands.h"
#include "keywords/Areas.h"
#include "keywords/QueueKeywords.h"

namespace velmoro {

namespace {
} // namespace

QueueLogic::QueueLogic(Words words, AccessIndicator& access, BidLog::FileSink logFile)
    : m_words(std::move(words))
    , m_access(access)
    , m_logFile(std::move(logFile))
{
}

void QueueLogic::receiveMessage(const QString& message)
{
    if (message == AreaMessages::Start)
        LMB.loadInterface(m_words.ifKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
    else if (message == AreaMessages::Cancel)
        LMB.unloadInterface(Placeholder::DefIFKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId);
    else if (message == m_words.messagePrefix + QueueKeys::AccessStart)
        m_access.begin(LMB, LMB.value(QueueKeys::TargetAuction).toString() + m_words.statusText);
    else if (message == m_words.messagePrefix + QueueKeys::AccessEnd)
        m_access.end(LMB);
    else if (message == m_words.messagePrefix + QueueKeys::ErrorMessage)
        logError();
}

void QueueLogic::receiveData(const QString& keyword, const QString&, const Value& value)
{
    if (keyword != m_words.resultKeyword)
        return;
    // Forget the result once passed on: the next one may be the same text and must arrive as well.
    LMB.setValue(keyword, Value());
    LMB.sendData(keyword, value, QString(), Areas::Main, Placeholder::OwnDecisionId);
}

void QueueLogic::logError()
{
    // The line is the timestamp, " (エラー)", the auction ID, the queue's log text, then the error
    // text the window stored under TargetError.
    const QString line = Clock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + u" (エラー)"
        + LMB.value(QueueKeys::TargetAuction).toString() + m_words.logText
        + LMB.value(QueueKeys::TargetError).toString();
    BidLog::append(LMB, line, m_logFile);
}

} // namespace velmoro
