/*
 * Each check returns a Refusal with a title and a message when a registration breaks a rule, or
 * nullopt when it passes.
 */
#include "RegistrationRules.h"

namespace velmoro::RegistrationRules {

std::optional<Refusal> LeadSeconds(const QString& method, int leadSeconds)
{
    // Only the method "じわじわ" is limited; any other method passes with any lead.
    if (method != u"じわじわ" || leadSeconds <= LongestStepLeadSeconds)
        return std::nullopt;
    return Refusal{QStringLiteral("設定時間の限界値"),
                   QStringLiteral("じわじわ入札の場合は、設定時間は300以下でなければなりません。")};
}

std::optional<Refusal> QuantityOfGroupedAuction(int quantity, const QString& group)
{
    // Quantity 3 with group "A" is refused, while quantity 3 without a group or quantity 1 in any
    // group passes.
    if (quantity == 1 || group.isEmpty())
        return std::nullopt;
    return Refusal{QStringLiteral("グルーピングの制限"),
                   QStringLiteral("この商品はグルーピングされています。\r\n"
                                  "グルーピングされた商品は、設定個数を１にしかできません。")};
}

std::optional<Refusal> GroupOfQuantity(int quantity, const QString& group)
{
    if (quantity == 1 || group.isEmpty())
        return std::nullopt;
    return Refusal{QStringLiteral("グルーピングの制限"),
                   QStringLiteral("グルーピングは、設定個数が１のものしかできません。")};
}

} // namespace velmoro::RegistrationRules
