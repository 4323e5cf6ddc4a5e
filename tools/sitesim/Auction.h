#pragma once

#include "tools/sitesim/Scenario.h"

#include <QDateTime>

namespace velmoro::sitesim {

struct BidRecord
{
    QString bidder;
    qint64 amount = 0;
    int quantity = 1;
    QDateTime at;
    bool rival = false;
};

// One auction as it lives: its bids, its price by proxy bidding, its end that moves with late bids.
// Time only moves when advanceTo is called, so a caller can stand at any moment it likes.
class Auction
{
public:
    static constexpr qint64 ExtensionSeconds = 300;

    enum class BidOutcome { Leading, Outbid, TooLow, BadQuantity, Ended };

    Auction(AuctionSpec spec, const QDateTime& scenarioStart);

    const AuctionSpec& spec() const { return m_spec; }
    const QString& id() const { return m_spec.id; }
    QDateTime start() const { return m_start; }
    QDateTime end() const { return m_end; }
    int extensions() const { return m_extensions; }
    bool closed() const { return m_closed; }

    // Lets due rivals act in time order, then closes the auction once now has reached its end.
    void advanceTo(const QDateTime& now);
    BidOutcome placeBid(const QString& bidder, qint64 amount, int quantity, const QDateTime& at, bool rival = false);

    qint64 currentPrice() const;
    // The least amount a new bid must reach.
    qint64 minimumBid() const;
    QStringList highestBidders() const;
    // Empty until the auction has closed; without bidders above the reserve nobody wins.
    QStringList winners() const;
    bool reserveMet() const;
    int bidCount() const { return static_cast<int>(m_history.size()); }
    const QList<BidRecord>& history() const { return m_history; }
    // Whole seconds to the end as the site's remaining-time page counts them; 0 once it has passed.
    qint64 remainingSeconds(const QDateTime& now, RemainingRounding rounding = RemainingRounding::Down) const;
    // The first whole second at or after at, plus the auction's end fraction.
    QDateTime endFrom(const QDateTime& at) const;

    // Changes made at run time through the control surface.
    void setEnd(const QDateTime& end);
    // Moves the end within its second to fractionMs past it.
    void setEndFraction(int fractionMs);
    void setAutoExtend(bool on) { m_spec.autoExtend = on; }
    void setReserve(qint64 reserve) { m_spec.reserve = reserve; }
    void setTitle(const QString& title) { m_spec.title = title; }
    void setBidUnit(qint64 unit) { m_spec.bidUnit = unit; }
    void setEncoding(PageEncoding encoding) { m_spec.encoding = encoding; }
    void setMarkers(MarkerStyle markers) { m_spec.markers = markers; }
    void setRestrictedBidders(const QStringList& bidders) { m_spec.restrictedBidders = bidders; }
    void setBidForm(bool offered) { m_spec.bidForm = offered; }
    void setRenamed(const QHash<QString, QString>& renamed) { m_spec.renamed = renamed; }
    void setFirstFormChecksAmount(bool on) { m_spec.firstFormChecksAmount = on; }
    void setConfirmAction(const QString& action) { m_spec.confirmAction = action; }
    void addRival(const RivalSpec& rival);

private:
    struct Standing
    {
        QString bidder;
        qint64 max = 0;
        int quantity = 1;
        QDateTime at;
    };
    struct Allocation
    {
        QString bidder;
        qint64 max = 0;
        int units = 0;
    };

    bool isSingle() const { return m_spec.quantity <= 1; }
    QList<Standing> ranked() const;
    // Units of a multi-item auction handed out to the best bids; also tells whether all are taken.
    QList<Allocation> allocate(bool* full) const;
    std::optional<QDateTime> dueTime(qsizetype rival) const;

    AuctionSpec m_spec;
    QDateTime m_scenarioStart;
    QDateTime m_start;
    QDateTime m_end;
    int m_extensions = 0;
    bool m_closed = false;
    QList<Standing> m_standings;
    QList<BidRecord> m_history;
    QList<bool> m_rivalDone;
};

} // namespace velmoro::sitesim
