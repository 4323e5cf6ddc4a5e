/*
 * Relays between a hidden queue window and the Main area, configured by Words. Fixed messages load
 * or unload the interface, prefixed messages open or close the access indicator or log an error,
 * and result data is passed on to Main.
 */
#include "QueueLogic.h"

#include "common/Clock.h"
#include "engine/AccessIndicator.h"
#include "engine/BidLog.h"
#include "framework/InterfaceCommands.h"

namespace velmoro {

namespace {
const QString MainArea = QStringLiteral("Main");
} // namespace

QueueLogic::QueueLogic(Words words, AccessIndicator& access, BidLog::FileSink logFile)
    : m_words(std::move(words))
    , m_access(access)
    , m_logFile(std::move(logFile))
{
}

void QueueLogic::ReceiveMessage(const QString& message)
{
    // The last three are matched as messagePrefix plus a suffix, so a prefix P needs the message
    // "PAccessStart"; any other message is ignored.
    if (message == u"開始")
        LMB.LoadInterface(m_words.ifKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
    else if (message == u"CANCEL")
        LMB.UnloadInterface(Placeholder::DefIFKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId);
    else if (message == m_words.messagePrefix + u"AccessStart")
        m_access.Begin(LMB, LMB.value(QStringLiteral("対象オークションID")).toString() + m_words.statusText);
    else if (message == m_words.messagePrefix + u"AccessEnd")
        m_access.End(LMB);
    else if (message == m_words.messagePrefix + u"ErrorMessage")
        logError();
}

void QueueLogic::ReceiveData(const QString& keyword, const QString&, const Value& value)
{
    if (keyword != m_words.resultKeyword)
        return;
    // Forget the result once passed on: the next one may be the same text and must arrive as well.
    LMB.setValue(keyword, Value());
    LMB.SendData(keyword, value, QString(), MainArea, Placeholder::OwnDecisionId);
}

void QueueLogic::logError()
{
    // The timestamp, an error mark, the auction ID, logText and the error text are joined from the
    // area's current values at the moment the error message arrives.
    const QString line = Clock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + u" (エラー)"
        + LMB.value(QStringLiteral("対象オークションID")).toString() + m_words.logText
        + LMB.value(QStringLiteral("対象ErrorMessage")).toString();
    BidLog::Append(LMB, line, m_logFile);
}

} // namespace velmoro
