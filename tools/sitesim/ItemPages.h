#pragma once

#include "tools/sitesim/Auction.h"
#include "tools/sitesim/HostMap.h"

namespace velmoro::sitesim {

// Who looks at a page and how links lead back: base is "http://" + the host the client used.
struct Viewer
{
    QString user;
    QString base;
};

// The pages of one auction: the item page with its bid form, the bid history and the remaining time.
class ItemPages
{
public:
    explicit ItemPages(const HostMap& hosts, const SiteTiming& timing = {});

    // challenge goes into the bid form, which only a signed-in viewer of an open auction gets.
    QString itemPage(const Auction& auction, const Viewer& viewer, const QString& challenge) const;
    QString historyPage(const Auction& auction, const Viewer& viewer) const;
    // Whole seconds to the end, 0 once it has passed.
    static QString
    remainingTime(const Auction& auction, const QDateTime& now, RemainingRounding rounding = RemainingRounding::Down);
    static QString missingPage(const QString& id, PageEncoding encoding, const Viewer& viewer);

private:
    QString fieldsTable(const Auction& auction, const Viewer& viewer) const;
    static QString bidForm(const Auction& auction, const Viewer& viewer, const QString& challenge);

    const HostMap& m_hosts;
    SiteTiming m_timing;
};

} // namespace velmoro::sitesim
