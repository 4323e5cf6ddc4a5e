/*
 * Simulates one auction. Each bid replaces that bidder's standing (max, quantity, time) and is
 * also appended to a history that keeps every bid. Price, minimum bid, leaders and winners are
 * recomputed from the standings on every call rather than stored. Standings rank by maximum, and
 * an earlier bid wins a tie; a multi-unit auction hands its units down that ranking. Time moves
 * only through advanceTo, which fires scripted rivals in due order and then closes the auction. A
 * late bid on an auto-extending auction moves the end, which can bring more rivals due.
 */
#include "tools/sitesim/Auction.h"

#include <algorithm>

namespace velmoro::sitesim {

// The scenario end goes through endFrom so it lands on the end fraction. m_rivalDone holds one
// flag per rival and must stay the same length as the rival list.
Auction::Auction(AuctionSpec spec, const QDateTime& scenarioStart)
    : m_spec(std::move(spec))
    , m_scenarioStart(scenarioStart)
    , m_start(scenarioStart.addSecs(m_spec.startsIn))
    , m_end(endFrom(scenarioStart.addSecs(m_spec.endsIn)))
    , m_rivalDone(m_spec.rivals.size(), false)
{
}

QDateTime Auction::endFrom(const QDateTime& at) const
{
    // Like the real site, auctions end at one phase of the second: the next whole second, never
    // before at, plus the fraction the scenario chose (none by default).
    QDateTime end = at;
    // Example: at 12:00:05.300 rounds up to 12:00:06.000, and an endFractionMs of 250 then gives
    // 12:00:06.250. A time already on a whole second is left unchanged.
    if (const int ms = end.time().msec(); ms != 0)
        end = end.addMSecs(1000 - ms);
    return end.addMSecs(m_spec.endFractionMs.value_or(0));
}

void Auction::advanceTo(const QDateTime& now)
{
    // Each pass fires only the single earliest rival that is due by now and before the current
    // end. Its bid may extend m_end, so all due times are recomputed on the next pass.
    while (!m_closed) {
        qsizetype next = -1;
        QDateTime nextAt;
        for (qsizetype i = 0; i < m_spec.rivals.size(); ++i) {
            const auto due = dueTime(i);
            // The strict < keeps the lower index when two rivals are due at the same moment.
            if (due && *due <= now && *due < m_end && (next < 0 || *due < nextAt)) {
                next = i;
                nextAt = *due;
            }
        }
        if (next >= 0) {
            // The rival is marked done before it bids, so a bid that is refused as too low or
            // after the end still uses up its one turn.
            m_rivalDone[next] = true;
            const RivalSpec& rival = m_spec.rivals[next];
            // The rival bids its whole max at its own due time, not at now, so ties and extensions
            // follow the scripted moment.
            placeBid(rival.bidder, rival.max, rival.quantity, nextAt, true);
            continue;
        }
        // Closing is only considered once no rival is left due, so a rival due before the end
        // always acts first.
        if (now >= m_end)
            m_closed = true;
        break;
    }
}

std::optional<QDateTime> Auction::dueTime(qsizetype rival) const
{
    if (m_rivalDone[rival])
        return std::nullopt;
    const RivalSpec& spec = m_spec.rivals[rival];
    QDateTime due;
    // at counts from the scenario start. beforeEnd counts back from the current end, so it follows
    // extensions. A rival with neither never acts.
    if (spec.at)
        due = m_scenarioStart.addSecs(*spec.at);
    else if (spec.beforeEnd)
        due = m_end.addSecs(-*spec.beforeEnd);
    else
        return std::nullopt;
    // Clamped so that no rival bids before the auction starts.
    return std::max(due, m_start);
}

Auction::BidOutcome
Auction::placeBid(const QString& bidder, qint64 amount, int quantity, const QDateTime& at, bool rival)
{
    // The checks run in order, so a closed auction answers Ended even to a bad quantity or a low
    // amount.
    if (m_closed || at >= m_end)
        return BidOutcome::Ended;
    // A single-item spec whose quantity is 0 or 1 still accepts a quantity of 1.
    if (quantity < 1 || quantity > std::max(1, m_spec.quantity))
        return BidOutcome::BadQuantity;
    if (amount < minimumBid())
        return BidOutcome::TooLow;

    auto own
        = std::find_if(m_standings.begin(), m_standings.end(), [&](const Standing& s) { return s.bidder == bidder; });
    // A new bid replaces the bidder's standing completely, including its time, so raising a max
    // gives up the tie advantage of the earlier bid.
    if (own != m_standings.end())
        *own = {bidder, amount, quantity, at};
    else
        m_standings.append({bidder, amount, quantity, at});
    m_history.append({bidder, amount, quantity, at, rival});

    // The bid must land within the last 300 s. Example: end 12:00:00 and a bid at 11:56:00 (240 s
    // left) move the end to 12:05:00. Each later qualifying bid extends again from the new end.
    if (m_spec.autoExtend && at.msecsTo(m_end) < ExtensionSeconds * 1000) {
        m_end = m_end.addSecs(ExtensionSeconds);
        ++m_extensions;
    }
    // Leading means the bidder holds at least one unit after this bid, not that it has the top
    // max.
    return highestBidders().contains(bidder) ? BidOutcome::Leading : BidOutcome::Outbid;
}

QList<Auction::Standing> Auction::ranked() const
{
    QList<Standing> list = m_standings;
    // Higher max first; on equal max the earlier bid ranks first. stable_sort keeps the standing
    // order when both keys are equal.
    std::stable_sort(list.begin(), list.end(), [](const Standing& a, const Standing& b) {
        return a.max != b.max ? a.max > b.max : a.at < b.at;
    });
    return list;
}

QList<Auction::Allocation> Auction::allocate(bool* full) const
{
    QList<Allocation> result;
    // A quantity of 0 counts as one unit.
    int left = std::max(1, m_spec.quantity);
    for (const Standing& standing : ranked()) {
        if (left == 0)
            break;
        // A bidder who wants more units than remain gets what is left. Example: 3 units with bids
        // for 2 and 2 gives the second bidder 1 unit, and full becomes true.
        const int units = std::min(standing.quantity, left);
        result.append({standing.bidder, standing.max, units});
        left -= units;
    }
    if (full)
        *full = left == 0;
    return result;
}

qint64 Auction::currentPrice() const
{
    if (m_standings.isEmpty())
        return m_spec.startPrice;
    if (!isSingle()) {
        bool full = false;
        const QList<Allocation> held = allocate(&full);
        // In a multi-unit auction, once every unit is held the price is the lowest max that still
        // holds a unit; until then it is the start price.
        return full ? held.last().max : m_spec.startPrice;
    }
    const QList<Standing> list = ranked();
    const qint64 leaderMax = list.first().max;
    // Single item: the second-highest max plus one bid unit, capped at the leader's max. Example:
    // maxes 5000 and 3000 with a unit of 100 give 3100. A lone bidder pays the start price.
    qint64 price = list.size() > 1 ? std::min(leaderMax, list[1].max + m_spec.bidUnit) : m_spec.startPrice;
    price = std::max(price, m_spec.startPrice);
    // A proxy maximum that clears the reserve lifts the price to the reserve at once.
    if (m_spec.reserve > 0 && leaderMax >= m_spec.reserve)
        price = std::max(price, m_spec.reserve);
    return price;
}

qint64 Auction::minimumBid() const
{
    if (m_standings.isEmpty())
        return m_spec.startPrice;
    if (!isSingle()) {
        bool full = false;
        allocate(&full);
        // Until every unit is held, a bid at the start price is enough to get in.
        return full ? currentPrice() + m_spec.bidUnit : m_spec.startPrice;
    }
    return currentPrice() + m_spec.bidUnit;
}

QStringList Auction::highestBidders() const
{
    QStringList names;
    for (const Allocation& held : allocate(nullptr))
        names.append(held.bidder);
    return names;
}

QStringList Auction::winners() const
{
    QStringList names;
    if (!m_closed)
        return names;
    for (const Allocation& held : allocate(nullptr)) {
        // With a reserve of 0 or less, every holder of a unit wins.
        if (held.max >= m_spec.reserve)
            names.append(held.bidder);
    }
    return names;
}

bool Auction::reserveMet() const
{
    if (m_spec.reserve <= 0)
        return true;
    const QList<Allocation> held = allocate(nullptr);
    // Only the top allocation is compared with the reserve.
    return !held.isEmpty() && held.first().max >= m_spec.reserve;
}

qint64 Auction::remainingSeconds(const QDateTime& now, RemainingRounding rounding) const
{
    if (m_closed || now >= m_end)
        return 0;
    const qint64 ms = now.msecsTo(m_end);
    // Example: 1500 ms left reads 2 with Up and 1 with Down.
    return rounding == RemainingRounding::Up ? (ms + 999) / 1000 : ms / 1000;
}

void Auction::setEnd(const QDateTime& end)
{
    // Reopens the auction. A rival not yet done and due before the new end can act on the next
    // advanceTo.
    m_end = end;
    m_closed = false;
}

void Auction::setEndFraction(int fractionMs)
{
    m_spec.endFractionMs = fractionMs;
    // The end moves within its current second. Example: an end at .300 moves 450 ms later for
    // fractionMs 750, or 300 ms earlier for 0. The value is also kept in the spec so later endFrom
    // calls use it.
    m_end = m_end.addMSecs(fractionMs - m_end.time().msec());
    m_closed = false;
}

void Auction::addRival(const RivalSpec& rival)
{
    m_spec.rivals.append(rival);
    // Keeps m_rivalDone parallel to the rival list; dueTime indexes both by the same position.
    m_rivalDone.append(false);
}

} // namespace velmoro::sitesim
