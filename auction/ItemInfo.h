#pragma once

#include "base/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velmoro {

// One auction as its item page showed it. Numbers that could not be read are -1.
struct ItemInfo
{
    QString auctionId; // strオークションID
    QString title; // 品名
    QString seller; // 出品者
    Currency price = Currency::fromYen(-1); // 現在の価格
    QString highestBidders; // 最高額入札者, joined with ", "
    qint16 quantity = -1; // 数量
    qint16 bids = -1; // 入札件数
    Currency startPrice = Currency::fromYen(-1); // 開始価格
    Currency bidUnit = Currency::fromYen(-1); // 入札単位
    QString startTime; // 開始日時, as the page shows it
    QString endTime; // 終了日時, "YYYY/MM/DD hh:nn:ss"; "" when absent
    int endSecondShown = -1; // the seconds 終了日時 showed; -1 when the page shows minutes only
    bool autoExtension = true; // 自動延長有無
    bool reserveNotMet = false; // 最低落札価格有無
    qint32 remainingSeconds = -1; // 残り時間秒数
    // When the remaining time was read: the end counts from then, not from when the whole item was
    // read (an auction of many items needs its bid history fetched after it). Invalid: now.
    QDateTime remainingReadAt;
    // The end pinned to a tenth of a second by readings around a change of the remaining time (ms
    // since the epoch); 0 when it was not asked for or could not be pinned.
    qint64 fineEndMs = 0;
    // The site was known to round the seconds left up when they were read.
    bool roundsUp = false;
    // The item page's HTTP status; 0 when no page came.
    int pageStatus = 0;

    // The names of the fields a bid needs that the item page did not yield (品名, 現在の価格, 終了日時,
    // 入札単位), as the page labels them. Meaningful only when a page came.
    QStringList missingFields() const;

    // The end: the pinned one when there is one, else the first whole second at or after the reading
    // plus the remaining seconds (the last at or before it on a site known to round up).
    QDateTime computedEnd() const;
};

} // namespace velmoro
