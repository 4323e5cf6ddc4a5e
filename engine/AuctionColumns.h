#pragma once

#include "keywords/AuctionListColumns.h"

#include <array>
#include <memory>

namespace velmoro {

class RowsetDocument;

// The auction list's 26 columns in declaration order (the last, the end as an instant, is what the
// countdown compares). The grouping list is a filtered copy with the same columns.
namespace AuctionColumns {

struct Column
{
    const QString& name;
    int type; // RowsetDocument field type
    int length; // text fields only
};

const std::array<Column, 26>& all();

// A new empty store with the 26 columns declared.
std::shared_ptr<RowsetDocument> newAuctionList();

} // namespace AuctionColumns
} // namespace velmoro
