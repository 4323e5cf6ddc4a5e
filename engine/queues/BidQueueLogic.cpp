/*
 * Configures the shared QueueLogic for the bid queue: its area, the BidDone message prefix, the
 * status and log wording, and BidResult as the keyword passed on to Main.
 */
#include "BidQueueLogic.h"
#include "keywords/Areas.h"
#include "keywords/QueueKeywords.h"

namespace velmoro {

BidQueueLogic::BidQueueLogic(AccessIndicator& access, BidLog::FileSink logFile)
    : QueueLogic({Areas::BidQueue,
                  QueueKeys::BidDone,
                  QStringLiteral(" の入札中...  "),
                  QStringLiteral("入札 > "),
                  QueueKeys::BidResult},
                 access,
                 std::move(logFile))
{
}

} // namespace velmoro
