/*
 * Configures the shared QueueLogic for the fetch queue: its area, the FetchDone message prefix,
 * the status and log wording, and LatestInfo as the result keyword passed on to Main.
 */
#include "FetchQueueLogic.h"
#include "keywords/Areas.h"
#include "keywords/QueueKeywords.h"

namespace velmoro {

FetchQueueLogic::FetchQueueLogic(AccessIndicator& access, BidLog::FileSink logFile)
    : QueueLogic({Areas::FetchQueue,
                  QueueKeys::FetchDone,
                  QStringLiteral(" の情報取得中...  "),
                  QStringLiteral("情報取得 > "),
                  QueueKeys::LatestInfo},
                 access,
                 std::move(logFile))
{
}

} // namespace velmoro
