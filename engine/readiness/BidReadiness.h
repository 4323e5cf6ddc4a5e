#pragma once

#include "engine/readiness/PageShapeWatch.h"
#include "rules/AuctionRules.h"
#include "rules/ReadinessWords.h"

#include <QString>

namespace velmoro {

class MainArea;
class RowCells;

// Whether each auction's bid would go through, known while the user can still act: the bid path is
// checked ahead of the moment, fetched pages are read for what a bid needs, and a bid that would fail
// raises one warning (log, status bar, desktop, command line) per cause and auction, with the row's
// "入札確認" saying why.
class BidReadiness
{
public:
    explicit BidReadiness(MainArea& main);

    // The countdown's part for a row it judged: the checks due for it are requested.
    void afterTick(const RowCells& row, const AuctionRules::RowFacts& facts, const AuctionRules::TickTime& now);
    // The last fetch before the moment is on its way: the path is checked beside it.
    void beforeMoment(const RowCells& row, const AuctionRules::RowFacts& facts);
    // A fetch's result, before it is applied (row: the registered row, nullptr when there is none).
    void afterFetch(RowCells* row, const AuctionRules::LatestInfo& info);
    // "Get入札確認": the auction ID, the verdict's keyword, its detail.
    void applyCheck(const QString& text);

    // Registered or changed: checked anew, and a limit of 0 is told.
    void registered(const QString& auctionId);
    void removed(const QString& auctionId);
    void signInFailed();
    void signedIn();

private:
    // An auction the countdown will bid on: a limit, no bid handed over, not ended.
    static bool meantToBid(const AuctionRules::RowFacts& facts);
    void requestCheck(const RowCells& row, const AuctionRules::RowFacts& facts, bool sendForm);
    void judge(RowCells& row, const BidPathCheck::Outcome& outcome);
    void warn(RowCells& row, const QString& cause, const ReadinessWords::Words& words, bool toDesktop = true);
    void settle(RowCells& row, const QString& column);
    void tellSiteChanges(const QList<PageShapeWatch::Change>& changes);
    void showStanding();
    int auctionsWatched() const;

    MainArea& m_main;
};

} // namespace velmoro
