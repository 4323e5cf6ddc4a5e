#pragma once

#include <QString>

namespace velmoro {

// Data the auction list panels ("メインパネル", "グルーピング") and the "Main" area exchange.
namespace PanelKeys {
inline const QString AuctionList = QStringLiteral("オークション入札リストXML"); // the list itself
inline const QString SelectedAuction = QStringLiteral("オークション入札リスト"); // the row chosen in it
inline const QString RowState = QStringLiteral("入札リストXML状態"); // one row's new state, index key = its ID
inline const QString AuctionListView = QStringLiteral("LVオークション入札リスト");
inline const QString Closed = QStringLiteral("閉じたパネル"); // index key = the panel's area
} // namespace PanelKeys

} // namespace velmoro
