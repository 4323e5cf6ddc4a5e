/*
 * Builds the fetch queue's logic on QueueLogic with its area, message, progress texts and result
 * keyword.
 */
#include "Lヤフオク情報キュー.h"

namespace velmoro {

Lヤフオク情報キュー::Lヤフオク情報キュー()
    : QueueLogic({QStringLiteral("ヤフオク情報キュー"),
                  QStringLiteral("MSGヤフオク情報取得"),
                  QStringLiteral(" の情報取得中...  "),
                  QStringLiteral("情報取得 > "),
                  QStringLiteral("Get最新情報")})
{
}

} // namespace velmoro
