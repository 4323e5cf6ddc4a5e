#include "QueueLogic.h"

#include "common/Clock.h"
#include "framework/VBFormDriverExp.h"

#include <QApplication>
#include <QCursor>

namespace velmoro {

namespace {
const QString MainArea = QStringLiteral("Main");
const QString LogArea = QStringLiteral("ログ");
} // namespace

QueueLogic::QueueLogic(Words words)
    : m_words(std::move(words))
{
}

void QueueLogic::RecieveMessage(const QString& message)
{
    if (message == u"開始")
        LMB.LoadInterface(m_words.ifKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
    else if (message == u"CANCEL")
        LMB.UnloadInterface(Placeholder::DefIFKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId);
    else if (message == m_words.messagePrefix + u"AccessStart")
        accessStart();
    else if (message == m_words.messagePrefix + u"AccessEnd")
        accessEnd();
    else if (message == m_words.messagePrefix + u"ErrorMessage")
        logError();
}

void QueueLogic::RecieveData(const QString& keyword, const QString&, const Value& value)
{
    if (keyword == m_words.resultKeyword)
        LMB.SendData(keyword, value, QString(), MainArea, Placeholder::OwnDecisionId);
}

void QueueLogic::accessStart()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    LMB.SendIFCommand(QStringLiteral("ACCESS_LOCK"), QString(), QString());
    const QString id = LMB.value(QStringLiteral("対象オークションID")).toString();
    LMB.SendIFCommand(
        VBFormDriverExp::IFCmdData(QStringLiteral("StatusMessage"), QString(), Value(QString(id + m_words.statusText))),
        MainArea,
        MainArea);
    LMB.SendIFCommand(VBFormDriverExp::IFCmdMessage(QStringLiteral("DB_ACCESS_START_KEY")), MainArea, MainArea);
}

void QueueLogic::accessEnd()
{
    // Pairs with the busy pointer of the matching start; a stray end must not unbalance it.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    LMB.SendIFCommand(QStringLiteral("ACCESS_UNLOCK"), QString(), QString());
    LMB.SendIFCommand(VBFormDriverExp::IFCmdMessage(QStringLiteral("DB_ACCESS_END_KEY")), MainArea, MainArea);
    LMB.SendIFCommand(
        VBFormDriverExp::IFCmdData(QStringLiteral("StatusMessage"), QString(), Value(QString())), MainArea, MainArea);
}

void QueueLogic::logError()
{
    const QString line = Clock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + u" (エラー)"
        + LMB.value(QStringLiteral("対象オークションID")).toString() + m_words.logText
        + LMB.value(QStringLiteral("対象ErrorMessage")).toString();
    LMB.SendIFCommand(VBFormDriverExp::IFCmdData(QStringLiteral("ログ"), QString(), Value(line)), LogArea, LogArea);
}

} // namespace velmoro
