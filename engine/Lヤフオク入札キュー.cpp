/*
 * Builds the bid queue's logic on QueueLogic with its area, message, progress texts and result
 * keyword.
 */
#include "Lヤフオク入札キュー.h"

namespace velmoro {

Lヤフオク入札キュー::Lヤフオク入札キュー()
    : QueueLogic({QStringLiteral("ヤフオク入札キュー"),
                  QStringLiteral("MSGヤフオク入札"),
                  QStringLiteral(" の入札中...  "),
                  QStringLiteral("入札 > "),
                  QStringLiteral("Get入札結果")})
{
}

} // namespace velmoro
