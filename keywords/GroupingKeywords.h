#pragma once

#include <QString>

namespace velmoro {

// Data of the groups "A"–"E" between the "グルーピング" and "Main" areas, and the group count list's
// columns.
namespace GroupingKeys {
inline const QString CountList = QStringLiteral("グルーピング個数リストXML");
inline const QString GroupedList = QStringLiteral("グルーピングリストXML");
inline const QString SelectedGroup = QStringLiteral("グルーピング個数リスト"); // the row chosen in the count list
inline const QString PurchaseEntry = QStringLiteral("グルーピング購入個数");
inline const QString Group = QStringLiteral("グループ"); // a group letter; also the count list's column
inline const QString Purchase = QStringLiteral("購入個数");
inline const QString Won = QStringLiteral("落札個数");
inline const QString Target = QStringLiteral("グループ対象");
inline const QString NewPurchase = QStringLiteral("更新グルーピング購入個数");
inline const QString NewWon = QStringLiteral("更新グルーピング落札個数");
} // namespace GroupingKeys

// Messages of the grouping window's buttons.
namespace GroupingMessages {
inline const QString Assign = QStringLiteral("BTグループ"); // followed by the letter
inline const QString Release = QStringLiteral("BTグループ解除");
inline const QString UpdatePurchase = QStringLiteral("BT購入個数更新");
inline const QString ClearWon = QStringLiteral("BT落札個数クリア");
} // namespace GroupingMessages

// What the user is told when a registration cannot be grouped.
namespace GroupingTexts {
inline const QString LimitTitle = QStringLiteral("グルーピングの制限");
inline const QString SingleItemsOnly = QStringLiteral("グルーピングは、設定個数が１のものしかできません。");
} // namespace GroupingTexts

} // namespace velmoro
