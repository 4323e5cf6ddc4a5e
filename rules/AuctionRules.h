#pragma once

#include "base/Currency.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

namespace velmoro {

struct ItemInfo;

// The main logic's decisions that need neither windows nor the framework: the price state of an
// auction, the countdown's choice for one row, and the readers of the two queue results.
namespace AuctionRules {

// State words of the auction list's "状態" column.
namespace State {
inline const QString Registered = QString();
inline const QString AwaitingFetch = QStringLiteral("取得待ち");
inline const QString Waiting = QStringLiteral("待機中");
inline const QString PriceOver = QStringLiteral("価格オーバー");
inline const QString Leading = QStringLiteral("トップ");
inline const QString Bidding = QStringLiteral("入札中");
inline const QString Unneeded = QStringLiteral("不要");
inline const QString Ended = QStringLiteral("終了");
inline const QString Won = QStringLiteral("終了(落札)");
} // namespace State

// "YYYY/MM/DD hh:nn:ss": fixed width, so text order is time order.
QString timeText(const QDateTime& when);
// The local date-time of a timeText ("yyyy/MM/dd HH:mm:ss"); invalid when it is not one. What
// QDateTime::fromString makes of it, in a small part of the time: lists of a thousand rows read it per row.
QDateTime timeOfText(const QString& text);
// Whole yen with digit grouping ("#,##0").
QString formatYen(Currency amount);

// Whether loginId is among the highest bidders ("a, b, c"); letter case does not matter.
bool isOwnBidder(const QString& bidders, const QString& loginId);
// "待機中" below the limit (or at it while nobody bid), "トップ" when the user leads, else "価格オーバー".
QString priceState(Currency price, Currency limit, const QString& bidders, const QString& loginId);

// What the countdown does with one row.
struct RowFacts
{
    QString state;
    // The end as an instant (ms since the epoch): local clock texts repeat an hour where the zone
    // has daylight saving. 0 when not fetched yet.
    qint64 endMs = 0;
    Currency limit;
    int leadSeconds = 0;
    qint32 remainingSeconds = 0;
    int bidFlag = 0;
    QString group;
    Currency price;
    QString bidders;
};

struct TickAction
{
    enum Kind {
        Skip, // nothing to do
        FirstFetch, // state "" → "取得待ち" without window data, then fetch
        Refetch, // the end has passed: "取得待ち" with window data, then fetch
        MarkUnneeded, // the group is full
        Bid, // "入札中", flag 1, bid request
        ChangeState, // a new price state
    };
    Kind kind = Skip;
    QString newState; // ChangeState
    bool logGroupLimit = false; // Refetch of an "不要" row that had a limit
};

// A row waiting for a fetch or a bid, or ended: the tick leaves it alone.
bool isSettledForTick(const QString& state);

// "Now" for one tick over every row, as an instant.
class TickTime
{
public:
    explicit TickTime(const QDateTime& now)
        : m_nowMs(now.toMSecsSinceEpoch())
    {
    }
    qint64 nowMs() const { return m_nowMs; }
    // Now plus leadSeconds.
    qint64 momentMs(int leadSeconds) const { return m_nowMs + qint64(leadSeconds) * 1000; }

private:
    qint64 m_nowMs;
};

// The instant of a time text of this machine's zone; 0 when the text is not one.
qint64 instantOfTimeText(const QString& text);

// groupFull is asked only for a running, grouped row (it costs a list walk).
TickAction
decideTick(const RowFacts& row, const TickTime& now, const QString& loginId, const std::function<bool()>& groupFull);
inline TickAction
decideTick(const RowFacts& row, const QDateTime& now, const QString& loginId, const std::function<bool()>& groupFull)
{
    return decideTick(row, TickTime(now), loginId, groupFull);
}

// The lines of "Get最新情報": the fifteen of the design, then the end as an instant and the page's shape.
struct LatestInfo
{
    QString auctionId, title, seller;
    Currency price;
    QString bidders;
    qint16 offered = 0, bidCount = 0;
    Currency startPrice, bidUnit;
    QString startTime, pageEndTime, autoExtension, reserve;
    qint32 remainingSeconds = 0;
    QString computedEndTime;
    qint64 computedEndMs = 0; // line 16 when given, else the instant of computedEndTime
    int pageStatus = 0; // line 17: the item page's HTTP status, 0 when none came
    QStringList missingFields; // line 18: the fields a bid needs that the page did not yield
};
LatestInfo readLatestInfo(const QString& text);
// The result of a fetch as "Get最新情報" carries it: one line per field, whatever the page's texts hold.
QString latestInfoText(const ItemInfo& info);

// The four lines of "Get入札結果"; nullopt when the text has fewer lines.
struct BidOutcome
{
    QString auctionId;
    Currency price;
    qint16 quantity = 0;
    QString text;
};
std::optional<BidOutcome> readBidOutcome(const QString& text);

// The step method bids again when a fetch shows the end in a later minute than the one stored.
// Both ends are instants (ms since the epoch); a stored 0 (not fetched yet) never moved.
bool endMovedToLaterMinute(qint64 storedEndMs, qint64 fetchedEndMs);

} // namespace AuctionRules
} // namespace velmoro
