#pragma once

#include "auction/SiteHosts.h"
#include "auction/YAuctionModule.h"

#include <functional>
#include <memory>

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

    const SiteHosts& Hosts() const { return m_site.Hosts(); }
    YAuctionModule& Site() { return m_site; }
    const YAuctionModule& Site() const { return m_site; }

    std::shared_ptr<CookieList> CookieJar() const { return m_jar; }
    void SetCookieJar(std::shared_ptr<CookieList> jar) { m_jar = std::move(jar); }
    QString Proxy() const { return m_proxy; }
    void SetProxy(const QString& proxy) { m_proxy = proxy; }
    // How long a page may take to arrive before the access gives up; 0 keeps the access's own default.
    int ReceiveTimeoutMs() const { return m_receiveTimeoutMs; }
    void SetReceiveTimeoutMs(int ms) { m_receiveTimeoutMs = ms; }

    // A page-fetch object that sends and keeps the session's cookies. Each failure of one of its
    // requests goes to onError, after which its failure flag is cleared so the next request is made.
    std::unique_ptr<SiteAccess> NewSiteAccess(std::function<void(const QString&)> onError = {}) const;

    // Fetches the server list from the maker's server (direct, no proxy); any failure leaves the
    // table empty, so every auction uses the default page host.
    void LoadServerList();

private:
    YAuctionModule m_site;
    std::shared_ptr<CookieList> m_jar;
    QString m_proxy;
    int m_receiveTimeoutMs = 0;
};

} // namespace velmoro
