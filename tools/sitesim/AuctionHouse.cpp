/*
 * Builds one Auction for each scenario auction. m_auctions owns them and m_byId is a lookup of raw
 * pointers into them. The accounts are copied, so control changes to them only affect this run.
 * advanceTo moves every auction to the same moment.
 */
#include "tools/sitesim/AuctionHouse.h"

#include <algorithm>

namespace velmoro::sitesim {

AuctionHouse::AuctionHouse(const Scenario& scenario, const QDateTime& scenarioStart)
    : m_scenarioStart(scenarioStart)
    , m_accounts(scenario.accounts)
{
    for (AuctionSpec spec : scenario.auctions) {
        // The scenario-wide end fraction only applies to auctions that have none of their own, and
        // a scenario value of 0 counts as none.
        if (!spec.endFractionMs && scenario.timing.endFractionMs != 0)
            spec.endFractionMs = scenario.timing.endFractionMs;
        m_auctions.push_back(std::make_unique<Auction>(spec, scenarioStart));
        // Each pointer stays valid as the vector grows because each Auction lives in its own
        // unique_ptr. A repeated id maps to the auction built last.
        m_byId.insert(spec.id, m_auctions.back().get());
    }
}

void AuctionHouse::advanceTo(const QDateTime& now)
{
    for (const auto& auction : m_auctions)
        auction->advanceTo(now);
}

Auction* AuctionHouse::auction(const QString& id)
{
    return m_byId.value(id, nullptr);
}

AccountSpec* AuctionHouse::account(const QString& id)
{
    for (AccountSpec& account : m_accounts) {
        if (account.id == id)
            return &account;
    }
    return nullptr;
}

QStringList AuctionHouse::openWatchList(const QString& accountId) const
{
    const auto found
        = std::find_if(m_accounts.begin(), m_accounts.end(), [&](const AccountSpec& a) { return a.id == accountId; });
    if (found == m_accounts.end())
        return {};
    QList<const Auction*> open;
    for (const QString& id : found->watch) {
        const Auction* auction = m_byId.value(id, nullptr);
        if (auction && !auction->closed())
            open.append(auction);
    }
    // Unknown and closed ids have already been dropped. stable_sort keeps the watch-list order for
    // auctions with equal ends.
    std::stable_sort(open.begin(), open.end(), [](const Auction* a, const Auction* b) { return a->end() < b->end(); });
    QStringList ids;
    for (const Auction* auction : open)
        ids.append(auction->id());
    return ids;
}

} // namespace velmoro::sitesim
