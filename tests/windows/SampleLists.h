/*
 * Builds, from plain structs, the XML rowsets the windows receive, so window tests can feed lists
 * directly.
 */
#pragma once

#include "liststore/AuctionColumns.h"
#include "liststore/RowsetDocument.h"

#include <QLocale>

#include <vector>

namespace velmoro::testdata {

// One auction row: id becomes the row key, and each yen amount fills both a Currency column and
// its text form.
struct SampleAuction
{
    QString id;
    QString title;
    QString state;
    qint64 limitYen = 0;
    qint64 priceYen = 0;
    QString group;
};

// An auction list as the main logic sends it to the windows: the columns the lists show filled, the
// "Disp" columns formatted "#,##0" beside the plain values they sort by.
inline QString auctionListXml(const std::vector<SampleAuction>& rows)
{
    namespace C = AuctionColumns;
    // Each row is added under its id, then filled through i, the index of that last row. For the
    // third row (i 2) this gives bidder3, seller3, end 21:02:00 and bid count 6; i % 60 keeps the
    // minute below 60.
    auto list = C::newAuctionList();
    // A fixed English-US locale groups thousands with commas whatever the machine's locale, so
    // 1500 becomes 1,500.
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    for (const SampleAuction& r : rows) {
        list->addItem(Value(r.id));
        const int i = list->listCount() - 1;
        const auto set = [&](const QString& field, const Value& value) { list->setList(Value(field), i, value); };
        set(C::Title, Value(r.title));
        set(C::State, Value(r.state));
        set(C::Limit, Value(Currency::fromYen(r.limitYen)));
        set(C::LimitText, Value(c.toString(r.limitYen)));
        set(C::Quantity, Value::integer(1));
        set(C::Price, Value(Currency::fromYen(r.priceYen)));
        set(C::PriceText, Value(c.toString(r.priceYen)));
        set(C::HighestBidders, Value(QStringLiteral("bidder%1").arg(i + 1)));
        set(C::Seller, Value(QStringLiteral("seller%1").arg(i + 1)));
        set(C::EndTime, Value(QStringLiteral("2026/12/24 21:%1:00").arg(i % 60, 2, 10, QChar(u'0'))));
        set(C::LeadSeconds, Value::integer(15));
        set(C::LeadSecondsText, Value(QStringLiteral("15秒前")));
        set(C::Offered, Value::integer(1));
        set(C::BidUnit, Value(Currency::fromYen(100)));
        set(C::BidUnitText, Value(QStringLiteral("100")));
        set(C::AutoExtension, Value(QStringLiteral("有")));
        set(C::Reserve, Value(QStringLiteral("無")));
        set(C::BidCount, Value(qint32(i * 3)));
        set(C::Group, Value(r.group));
    }
    return list->valueXML();
}

// One row of the group count list: the group key with its purchase and won counts.
struct GroupCount
{
    QString group;
    qint16 purchase = 0;
    qint16 won = 0;
};

// The group count list: one row per group with its purchase and won counts.
inline QString groupCountXml(const std::vector<GroupCount>& rows)
{
    RowsetDocument list;
    // The group name is the key field, a string declared with size 50; the two counts are I2,
    // matching the qint16 members.
    list.addField(QStringLiteral("グループ"), RowsetDocument::String, 50);
    list.addField(QStringLiteral("購入個数"), RowsetDocument::I2);
    list.addField(QStringLiteral("落札個数"), RowsetDocument::I2);
    for (const GroupCount& r : rows) {
        list.addItem(Value(r.group));
        // Both counts go into the row just added, found as the last index.
        list.setList(Value(QStringLiteral("購入個数")), list.listCount() - 1, Value::integer(r.purchase));
        list.setList(Value(QStringLiteral("落札個数")), list.listCount() - 1, Value::integer(r.won));
    }
    return list.valueXML();
}

} // namespace velmoro::testdata
