/*
 * Registration checks, each returning a Refusal to show, or nullopt when the registration may go
 * ahead.
 */
#include "RegistrationRules.h"
#include "keywords/GroupingKeywords.h"
#include "keywords/MainKeywords.h"

namespace velmoro::RegistrationRules {

std::optional<Refusal> leadSeconds(const QString& method, int leadSeconds)
{
    // Only the Stepwise method has a lead limit: 300 passes and 301 is refused.
    if (method != BidMethods::Stepwise || leadSeconds <= LongestStepLeadSeconds)
        return std::nullopt;
    return Refusal{QStringLiteral("設定時間の限界値"),
                   QStringLiteral("じわじわ入札の場合は、設定時間は300以下でなければなりません。")};
}

std::optional<Refusal> quantityOfGroupedAuction(int quantity, const QString& group)
{
    // Quantity 1 or no group passes; quantity 2 in group "A" is refused.
    if (quantity == 1 || group.isEmpty())
        return std::nullopt;
    return Refusal{GroupingTexts::LimitTitle,
                   QStringLiteral("この商品はグルーピングされています。\r\n"
                                  "グルーピングされた商品は、設定個数を１にしかできません。")};
}

std::optional<Refusal> groupOfQuantity(int quantity, const QString& group)
{
    // Same test as quantityOfGroupedAuction; only the refusal's text differs.
    if (quantity == 1 || group.isEmpty())
        return std::nullopt;
    return Refusal{GroupingTexts::LimitTitle, GroupingTexts::SingleItemsOnly};
}

} // namespace velmoro::RegistrationRules
