#include "BidQueueLogic.h"

namespace velmoro {

// A QueueLogic set up for bids: it is given five fixed names and texts, the shared access
// indicator and the log file sink.
BidQueueLogic::BidQueueLogic(AccessIndicator& access, BidLog::FileSink logFile)
    : QueueLogic({QStringLiteral("ヤフオク入札キュー"),
                  QStringLiteral("MSGヤフオク入札"),
                  QStringLiteral(" の入札中...  "),
                  QStringLiteral("入札 > "),
                  QStringLiteral("Get入札結果")},
                 access,
                 std::move(logFile))
{
}

} // namespace velmoro
