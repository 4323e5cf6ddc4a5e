#pragma once

#include "engine/queues/QueueLogic.h"

namespace velmoro {

// The fetch queue's logic: area "ヤフオク情報キュー".
class FetchQueueLogic : public QueueLogic
{
public:
    explicit FetchQueueLogic(AccessIndicator& access, BidLog::FileSink logFile = {});
};

} // namespace velmoro
