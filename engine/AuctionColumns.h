#pragma once

#include <QString>

#include <array>
#include <memory>

namespace velmoro {

class RowsetDocument;

// The auction list "オークション入札リストXML": its 26 columns in declaration order (the last, the end
// as an instant, is what the countdown compares; "終了時間" is the local time the user reads). The grouping list
// is a filtered copy with the same columns; the list windows show the "Disp" forms.
namespace AuctionColumns {

struct Column
{
    const char16_t* name;
    int type; // RowsetDocument field type
    int length; // text fields only
};

inline constexpr const char16_t* AuctionId = u"オークションID";
inline constexpr const char16_t* Title = u"品名";
inline constexpr const char16_t* State = u"状態";
inline constexpr const char16_t* Limit = u"設定価格";
inline constexpr const char16_t* LimitText = u"Disp設定価格";
inline constexpr const char16_t* LeadSeconds = u"設定時間";
inline constexpr const char16_t* LeadSecondsText = u"Disp設定時間";
inline constexpr const char16_t* Quantity = u"設定個数";
inline constexpr const char16_t* Method = u"OP入札方法";
inline constexpr const char16_t* RemainingSeconds = u"残り時間秒数";
inline constexpr const char16_t* EndTime = u"終了時間";
inline constexpr const char16_t* Price = u"現在の価格";
inline constexpr const char16_t* PriceText = u"Disp現在の価格";
inline constexpr const char16_t* HighestBidders = u"最高額入札者";
inline constexpr const char16_t* AutoExtension = u"自動延長";
inline constexpr const char16_t* Reserve = u"最低落札価格";
inline constexpr const char16_t* BidUnit = u"入札単位";
inline constexpr const char16_t* BidUnitText = u"Disp入札単位";
inline constexpr const char16_t* Seller = u"出品者";
inline constexpr const char16_t* Offered = u"数量";
inline constexpr const char16_t* BidCount = u"入札件数";
inline constexpr const char16_t* StartPrice = u"開始価格";
inline constexpr const char16_t* StartPriceText = u"Disp開始価格";
inline constexpr const char16_t* BidFlag = u"入札フラグ";
inline constexpr const char16_t* Group = u"グループ";
inline constexpr const char16_t* EndInstant = u"終了時刻"; // ms since the epoch; "" when not fetched

const std::array<Column, 26>& All();

// A new empty store with the 26 columns declared.
std::shared_ptr<RowsetDocument> NewAuctionList();

} // namespace AuctionColumns
} // namespace velmoro
