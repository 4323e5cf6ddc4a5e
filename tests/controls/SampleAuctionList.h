/*
 * Builds auction-list XML for the control tests. auctionListXml fills a fresh list from AuctionRow
 * values, adding one item per row keyed by its id and setting that item's cells, then serialises
 * the list. manyAuctionsXml generates n rows and passes them through auctionListXml.
 */
#pragma once

#include "liststore/AuctionColumns.h"
#include "liststore/RowsetDocument.h"

#include <QLocale>

#include <vector>

namespace velmoro::testdata {

struct AuctionRow
{
    QString id;
    QString title;
    QString state;
    qint64 limitYen = 0;
    int ticked = 0;
};

// The auction list as the main logic sends it: all 25 columns, the "Disp" columns formatted "#,##0".
inline QString auctionListXml(const std::vector<AuctionRow>& rows)
{
    namespace C = AuctionColumns;
    auto list = C::newAuctionList();
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    for (const AuctionRow& r : rows) {
        list->addItem(Value(r.id));
        // The item just added is the last one, so its index is listCount() - 1, and every cell
        // setter below addresses it by that index.
        const int i = list->listCount() - 1;
        list->setList(Value(C::Title), i, Value(r.title));
        list->setList(Value(C::State), i, Value(r.state));
        list->setList(Value(C::Limit), i, Value(Currency::fromYen(r.limitYen)));
        // The US English locale fixes the grouping separator as a comma whatever the system locale
        // is, so 12000 becomes "12,000".
        list->setList(Value(C::LimitText), i, Value(c.toString(r.limitYen)));
        list->setList(Value(C::Quantity), i, Value(1));
        // The minutes come from the row index modulo 60, zero padded to two digits: row 5 ends at
        // 21:05:00, and row 65 ends at 21:05:00 again.
        list->setList(
            Value(C::EndTime), i, Value(QStringLiteral("2026/12/24 21:%1:00").arg(i % 60, 2, 10, QChar(u'0'))));
        list->setList(Value(C::BidFlag), i, Value(r.ticked));
    }
    return list->valueXML();
}

// n rows "x1000000000", "x1000000001", … with varied titles and prices.
inline QString manyAuctionsXml(int n)
{
    std::vector<AuctionRow> rows;
    rows.reserve(static_cast<size_t>(n));
    // Prices run from 1000 to 50999 and vary from row to row. For example, i = 7 gives 7 × 7919 =
    // 55433, modulo 50000 is 5433, plus 1000 is 6433.
    for (int i = 0; i < n; ++i)
        rows.push_back({QStringLiteral("x%1").arg(1000000000 + i),
                        QStringLiteral("出品物 %1 美品 送料無料").arg(i),
                        QStringLiteral("待機中"),
                        1000 + (i * 7919) % 50000,
                        0});
    return auctionListXml(rows);
}

} // namespace velmoro::testdata
