#pragma once

#include "engine/AuctionRules.h"

#include <QString>

namespace velmoro {

class MainArea;
class RowCells;

// The countdown over the auction list and the two queue results: when to fetch, when to bid, and each
// auction's state word.
class Countdown
{
public:
    explicit Countdown(MainArea& main);

    void Tick();
    void ApplyLatestInfo(const QString& text);
    void ApplyBidResult(const QString& text);
    void RequestLatest();
    void RequestAllLatest();

private:
    void pushFetch(const QString& auctionId);
    void sendState(const QString& auctionId, const QString& state);
    // An auction the user will bid on: a limit, no bid handed over yet, its end known.
    static bool meansToBid(const AuctionRules::RowFacts& row);
    void noteMissedMoment(const AuctionRules::RowFacts& row,
                          const QString& auctionId,
                          const AuctionRules::TickTime& now,
                          const QDateTime& clockNow);
    void prefetchBeforeMoment(const AuctionRules::RowFacts& row,
                              const QString& auctionId,
                              const AuctionRules::TickTime& now);
    void keepAwake(bool bidDueSoon);
    void explainMissedBid(const RowCells& row, const QString& auctionId, const QString& pageEndTime);

    MainArea& m_main;
};

} // namespace velmoro
