/*
 * Builds the fetch queue's logic on QueueLogic with its area, message, progress texts and result
 * keyword, plus the access indicator and log sink.
 */
#include "FetchQueueLogic.h"

namespace velmoro {

FetchQueueLogic::FetchQueueLogic(AccessIndicator& access, BidLog::FileSink logFile)
    : QueueLogic({QStringLiteral("ヤフオク情報キュー"),
                  QStringLiteral("MSGヤフオク情報取得"),
                  QStringLiteral(" の情報取得中...  "),
                  QStringLiteral("情報取得 > "),
                  QStringLiteral("Get最新情報")},
                 access,
                 std::move(logFile))
{
}

} // namespace velmoro
