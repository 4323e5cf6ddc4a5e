#pragma once

#include "engine/AuctionRules.h"

#include <QString>

namespace velmoro {

class GroupCounts;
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
    static void readFacts(const RowCells& row, AuctionRules::RowFacts& facts);
    // "入札中", the flag, the group's place, the moment for the bidder, and the request to the bid queue.
    void startBid(RowCells& row,
                  const AuctionRules::RowFacts& facts,
                  const QString& auctionId,
                  GroupCounts& groups,
                  const QString& loginId);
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
