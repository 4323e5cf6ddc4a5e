#pragma once

#include "auction/RoundTripEstimate.h"
#include "auction/SessionGate.h"
#include "auction/SiteAddresses.h"
#include "auction/SiteClock.h"
#include "auction/SiteHosts.h"
#include "auction/SiteRounding.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace velmoro {

class CookieList;
class SiteAccess;

// What every site worker shares for the whole run: where the site is, the auction-server table, the
// signed-in cookie jar (none until the first successful sign-in) and the proxy text ("" = direct).
class AuctionSession
{
public:
    explicit AuctionSession(SiteHosts hosts = SiteHosts::defaults());
    ~AuctionSession();

    const SiteHosts& hosts() const { return m_site.hosts(); }
    SiteAddresses& site() { return m_site; }
    const SiteAddresses& site() const { return m_site; }

    std::shared_ptr<CookieList> cookieJar() const { return m_jar; }
    void setCookieJar(std::shared_ptr<CookieList> jar) { m_jar = std::move(jar); }
    QString proxy() const { return m_proxy; }
    void setProxy(const QString& proxy) { m_proxy = proxy; }
    // How long a page may take to arrive before the access gives up; 0 keeps the access's own default.
    int receiveTimeoutMs() const { return m_receiveTimeoutMs; }
    void setReceiveTimeoutMs(int ms) { m_receiveTimeoutMs = ms; }

    // A page-fetch object that sends and keeps the session's cookies. Each failure of one of its
    // requests goes to onError, after which its failure flag is cleared so the next request is made.
    std::unique_ptr<SiteAccess> newSiteAccess(std::function<void(const QString&)> onError = {}) const;

    // Fetches the server list from the maker's server (direct, no proxy); any failure leaves the
    // table empty, so every auction uses the default page host.
    QCoro::Task<> loadServerList();

    // Sign-ins and bids share the session through it.
    SessionGate& gate() { return m_gate; }

    // The site's round trip, from the workers' requests.
    RoundTripEstimate& roundTrip() { return m_roundTrip; }
    const RoundTripEstimate& roundTrip() const { return m_roundTrip; }

    // The site's clock against ours, from the Date headers of the workers' answers.
    SiteClock& siteClock() { return m_siteClock; }
    const SiteClock& siteClock() const { return m_siteClock; }
    // Which way the site rounds the time left, as far as its pages have shown; kept in the settings file.
    SiteRounding& rounding() { return m_rounding; }
    // Where what the session learns of the site is kept between runs.
    void setSettingsPath(const QString& path) { m_rounding.load(path); }
    // True the first time it is asked for the auction: what is logged once per auction.
    bool firstNotice(const QString& auctionId);

    // When a bid the countdown started is to arrive (ms since the epoch), and the auction's end as
    // estimated then (0: not known): the bidder sends its confirmation to arrive at the moment, and
    // gives up no request later than a second before the end.
    struct BidTiming
    {
        qint64 momentMs = 0;
        qint64 endMs = 0;
        bool operator==(const BidTiming&) const = default;
    };
    void noteBidMoment(const QString& auctionId, qint64 momentMs, qint64 endMs)
    {
        m_moments.insert(auctionId, {momentMs, endMs});
    }
    std::optional<BidTiming> takeBidMoment(const QString& auctionId);
    // The next fetch of the auction pins its end to a tenth of a second, for a bid leadSeconds before it.
    void requestFineEnd(const QString& auctionId, int leadSeconds) { m_fineEnds.insert(auctionId, leadSeconds); }
    std::optional<int> takeFineEndRequest(const QString& auctionId);

    // Resumes the awaiting caller, to the millisecond, when the installed clock reaches instantMs;
    // nothing else waits meanwhile. False when it did not get there in the real time that should have
    // taken (a clock that stands still), or the session was closed down meanwhile.
    QCoro::Task<bool> waitUntil(qint64 instantMs);

    // A worker's run (a fetch, a bid) holds one while it lasts.
    class Work
    {
    public:
        explicit Work(AuctionSession& session)
            : m_session(session)
        {
            ++m_session.m_workUnderWay;
        }
        ~Work() { --m_session.m_workUnderWay; }
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;

    private:
        AuctionSession& m_session;
    };
    int workUnderWay() const { return m_workUnderWay; }
    // Ends every exchange and wait of the workers promptly, as failures, and every later one at once:
    // what is under way then finishes while the session still exists.
    void closeDown();
    bool closedDown() const { return m_closedDown; }

private:
    SiteAddresses m_site;
    std::shared_ptr<CookieList> m_jar;
    QString m_proxy;
    int m_receiveTimeoutMs = 0;
    SessionGate m_gate;
    // The accesses handed out, for closing down; those gone are dropped as new ones come.
    mutable QList<QPointer<SiteAccess>> m_accesses;
    int m_workUnderWay = 0;
    bool m_closedDown = false;
    RoundTripEstimate m_roundTrip;
    SiteClock m_siteClock;
    SiteRounding m_rounding;
    QSet<QString> m_noticed;
    QHash<QString, BidTiming> m_moments;
    QHash<QString, int> m_fineEnds;
};

} // namespace velmoro
