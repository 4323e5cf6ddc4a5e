#pragma once

#include <QString>

namespace velmoro {

// The columns of the auction list "オークション入札リストXML". The toolbar's entries of the selected
// auction carry the same names; "終了時間" is the local time the user reads, "終了時刻" the instant the
// countdown compares. The list windows show the "Disp" forms.
namespace AuctionColumns {

inline const QString AuctionId = QStringLiteral("オークションID");
inline const QString Title = QStringLiteral("品名");
inline const QString State = QStringLiteral("状態");
inline const QString Limit = QStringLiteral("設定価格");
inline const QString LimitText = QStringLiteral("Disp設定価格");
inline const QString LeadSeconds = QStringLiteral("設定時間");
inline const QString LeadSecondsText = QStringLiteral("Disp設定時間");
inline const QString Quantity = QStringLiteral("設定個数");
inline const QString Method = QStringLiteral("OP入札方法");
inline const QString RemainingSeconds = QStringLiteral("残り時間秒数");
inline const QString EndTime = QStringLiteral("終了時間");
inline const QString Price = QStringLiteral("現在の価格");
inline const QString PriceText = QStringLiteral("Disp現在の価格");
inline const QString HighestBidders = QStringLiteral("最高額入札者");
inline const QString AutoExtension = QStringLiteral("自動延長");
inline const QString Reserve = QStringLiteral("最低落札価格");
inline const QString BidUnit = QStringLiteral("入札単位");
inline const QString BidUnitText = QStringLiteral("Disp入札単位");
inline const QString Seller = QStringLiteral("出品者");
inline const QString Offered = QStringLiteral("数量");
inline const QString BidCount = QStringLiteral("入札件数");
inline const QString StartPrice = QStringLiteral("開始価格");
inline const QString StartPriceText = QStringLiteral("Disp開始価格");
inline const QString BidFlag = QStringLiteral("入札フラグ");
inline const QString Group = QStringLiteral("グループ");
inline const QString EndInstant = QStringLiteral("終了時刻"); // ms since the epoch; "" when not fetched
// What the check of the bid path found: "準備OK", the reason a bid would fail, or "" when not checked yet.
inline const QString BidCheck = QStringLiteral("入札確認");

} // namespace AuctionColumns
} // namespace velmoro
