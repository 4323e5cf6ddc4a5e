#pragma once

#include "engine/QueueLogic.h"

namespace velmoro {

// The bid queue's logic: area "ヤフオク入札キュー".
class Lヤフオク入札キュー : public QueueLogic
{
public:
    Lヤフオク入札キュー();
};

} // namespace velmoro
