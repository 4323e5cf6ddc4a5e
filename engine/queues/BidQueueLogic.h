#pragma once

#include "engine/queues/QueueLogic.h"

namespace velmoro {

// The bid queue's logic: area "ヤフオク入札キュー".
class BidQueueLogic : public QueueLogic
{
public:
    explicit BidQueueLogic(AccessIndicator& access, BidLog::FileSink logFile = {});
};

} // namespace velmoro
