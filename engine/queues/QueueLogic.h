#pragma once

#include "engine/bidlog/BidLog.h"
#include "framework/LogicClass.h"

namespace velmoro {

class AccessIndicator;

// The logic of a request queue: loads its hidden window, shows progress in the main window, writes
// errors to the log and passes results on to "Main". The fetch and bid queues differ only in words.
class QueueLogic : public LogicClass
{
public:
    struct Words
    {
        QString ifKeyword; // the window, e.g. "ヤフオク情報キュー"
        QString messagePrefix; // e.g. "MSGヤフオク情報取得"
        QString statusText; // after the ID in the status bar, e.g. " の情報取得中...  "
        QString logText; // after the ID in the log line, e.g. "情報取得 > "
        QString resultKeyword; // e.g. "Get最新情報"
    };

    QueueLogic(Words words, AccessIndicator& access, BidLog::FileSink logFile = {});

    void receiveData(const QString& keyword, const QString& keyIndex, const velmoro::Value& value) override;
    void receiveMessage(const QString& message) override;

private:
    void logError();

    Words m_words;
    AccessIndicator& m_access;
    BidLog::FileSink m_logFile;
};

} // namespace velmoro
