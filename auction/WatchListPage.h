#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmoro::WatchListPage {

// The path and query of watch-list page n (from 1), sorted by end time, open auctions only.
QString pathAndQuery(int page);

// The page count the page states through its total ("（合計：N件）"): N / 50 + 1; nothing when the
// page shows no numeric total.
std::optional<int> pageCount(const QString& page);

// The auction IDs of the page's list, in row order.
QStringList auctionIds(const QString& page);

} // namespace velmoro::WatchListPage
