#pragma once

#include "rules/AuctionRules.h"

#include <QDateTime>
#include <QString>

namespace velmoro {

class GroupCounts;
class MainArea;
class RoundTripEstimate;
class RowCells;

// The countdown over the auction list and the two queue results: when to fetch, when to bid, and each
// auction's state word.
class Countdown
{
public:
    // Sent to "Main" when a bid's own timer comes.
    static inline const QString BidTimeMessage = QStringLiteral("MSG入札時刻");
    // Spare time for the bidder between its start and its confirmation's send, beyond the round trips.
    static constexpr qint64 PrepareMs = 800;

    explicit Countdown(MainArea& main);

    void tick();
    // Starts the bids whose own timers have come, as the tick would at their moments.
    void startDueBids();
    // When a bid for momentMs is to start so that its confirmation can leave in time.
    static qint64 bidStartMs(qint64 momentMs, const RoundTripEstimate& roundTrip);
    void applyLatestInfo(const QString& text);
    // A row's cells the countdown decides on (all but its state).
    static void readFacts(const RowCells& row, AuctionRules::RowFacts& facts);
    void applyBidResult(const QString& text);
    void requestLatest();
    void requestAllLatest();

private:
    // What every row of one tick is judged against.
    struct TickClock
    {
        QDateTime clockNow;
        AuctionRules::TickTime now;
        QString loginId;
    };

    // A gap since the last tick means missed moments: the log tells it.
    void noteSleepGap(const QDateTime& clockNow);
    void flushPendingLog();
    // One row's decision and its effects; true when the row has a bid in flight or due soon.
    bool tickRow(RowCells& row, const TickClock& tick, GroupCounts& groups);
    // A bid in flight whose answer is overdue is fetched again.
    bool watchBidInFlight(const RowCells& row, const QDateTime& clockNow);
    // A bid due within the sleep guard keeps the machine awake.
    static bool bidDueWithinGuard(const AuctionRules::RowFacts& row, const AuctionRules::TickTime& now);
    void applyAction(const AuctionRules::TickAction& action,
                     RowCells& row,
                     AuctionRules::RowFacts& facts,
                     const QString& auctionId,
                     const TickClock& tick,
                     GroupCounts& groups);
    void changeState(RowCells& row,
                     AuctionRules::RowFacts& facts,
                     const QString& auctionId,
                     const QString& state,
                     GroupCounts& groups);
    void pushFetch(const QString& auctionId);
    // "入札中", the flag, the group's place, the moment for the bidder, and the request to the bid queue.
    void startBid(RowCells& row,
                  const AuctionRules::RowFacts& facts,
                  const QString& auctionId,
                  GroupCounts& groups,
                  const QString& loginId);
    // A bid due before the next tick gets its own timer.
    void planBid(const AuctionRules::RowFacts& row, const QString& auctionId, const AuctionRules::TickTime& now);
    void sendState(const QString& auctionId, const QString& state);
    // An auction the user will bid on: a limit, no bid handed over yet, its end known.
    static bool meansToBid(const AuctionRules::RowFacts& row);
    void noteMissedMoment(const AuctionRules::RowFacts& row,
                          const QString& auctionId,
                          const AuctionRules::TickTime& now,
                          const QDateTime& clockNow);
    // True when it asked for the fetch.
    bool prefetchBeforeMoment(const AuctionRules::RowFacts& row,
                              const QString& auctionId,
                              const AuctionRules::TickTime& now);
    void keepAwake(bool bidDueSoon);
    // The reason logged, "" when none was.
    QString explainMissedBid(const RowCells& row, const QString& auctionId, const QString& pageEndTime);
    // The desktop is told of a change the run has seen happen: not of auctions found ended at the start.
    void notifyOutcome(const RowCells& row,
                       const QString& before,
                       const QString& state,
                       const QString& title,
                       const QString& missReason);

    MainArea& m_main;
};

} // namespace velmoro
