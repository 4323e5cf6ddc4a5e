#pragma once

#include "engine/QueueLogic.h"

namespace velmoro {

// The fetch queue's logic: area "ヤフオク情報キュー".
class Lヤフオク情報キュー : public QueueLogic
{
public:
    Lヤフオク情報キュー();
};

} // namespace velmoro
