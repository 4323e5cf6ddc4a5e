/*
 * Declares the auction list's 27 columns once, in a fixed order, each with its name,
 * RowsetDocument field type and text length, and builds empty stores from that table.
 * newAuctionList walks all() in order, so every store gets the same columns in the same sequence.
 */
#include "AuctionColumns.h"

#include "liststore/RowsetDocument.h"

namespace velmoro::AuctionColumns {

const std::array<Column, 27>& all()
{
    using F = RowsetDocument;
    // Built once, on the first call. Column holds its name as a reference, so each entry points at
    // the namespace's keyword string instead of holding a copy.
    static const std::array<Column, 27> columns{{
        {AuctionId, F::String, 50},
        {Title, F::String, 255},
        {State, F::String, 50},
        {Limit, F::CurrencyField, 0},
        {LimitText, F::String, 50},
        {LeadSeconds, F::I2, 0},
        {LeadSecondsText, F::String, 50},
        {Quantity, F::I2, 0},
        {Method, F::String, 50},
        {RemainingSeconds, F::Int, 0},
        {EndTime, F::String, 50},
        {Price, F::CurrencyField, 0},
        {PriceText, F::String, 50},
        {HighestBidders, F::String, 50},
        {AutoExtension, F::String, 50},
        {Reserve, F::String, 50},
        {BidUnit, F::CurrencyField, 0},
        {BidUnitText, F::String, 50},
        {Seller, F::String, 50},
        {Offered, F::I2, 0},
        {BidCount, F::I2, 0},
        {StartPrice, F::CurrencyField, 0},
        {StartPriceText, F::String, 50},
        {BidFlag, F::I2, 0},
        {Group, F::String, 50},
        {EndInstant, F::String, 30},
        {BidCheck, F::String, 255},
    }};
    return columns;
}

std::shared_ptr<RowsetDocument> newAuctionList()
{
    auto list = std::make_shared<RowsetDocument>();
    // A length of 0, as on the currency and integer columns, is declared as 50. So Limit gets 50,
    // while Title keeps 255.
    for (const Column& column : all())
        list->addField(column.name, column.type, column.length > 0 ? column.length : 50);
    return list;
}

} // namespace velmoro::AuctionColumns
