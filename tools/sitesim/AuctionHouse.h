#pragma once

#include "tools/sitesim/Auction.h"

#include <QHash>

#include <memory>
#include <vector>

namespace velmoro::sitesim {

// The auctions and the accounts of one scenario run.
class AuctionHouse
{
public:
    AuctionHouse(const Scenario& scenario, const QDateTime& scenarioStart);

    QDateTime scenarioStart() const { return m_scenarioStart; }
    void advanceTo(const QDateTime& now);

    Auction* auction(const QString& id);
    const std::vector<std::unique_ptr<Auction>>& auctions() const { return m_auctions; }

    AccountSpec* account(const QString& id);
    const QList<AccountSpec>& accounts() const { return m_accounts; }

    // The account's watched auctions that are still open, soonest end first.
    QStringList openWatchList(const QString& accountId) const;

private:
    QDateTime m_scenarioStart;
    std::vector<std::unique_ptr<Auction>> m_auctions;
    QHash<QString, Auction*> m_byId;
    QList<AccountSpec> m_accounts;
};

} // namespace velmoro::sitesim
