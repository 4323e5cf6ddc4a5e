#pragma once

#include "keywords/AuctionListColumns.h"

#include <array>
#include <memory>

namespace velmoro {

class RowsetDocument;

// The auction list's 27 columns in declaration order (the end as an instant is what the countdown
// compares; the last says what the check of the bid path found). The grouping list is a filtered copy with the same
// columns.
namespace AuctionColumns {

struct Column
{
    const QString& name;
    int type; // RowsetDocument field type
    int length; // text fields only
};

const std::array<Column, 27>& all();

// A new empty store with the 27 columns declared.
std::shared_ptr<RowsetDocument> newAuctionList();

} // namespace AuctionColumns
} // namespace velmoro
