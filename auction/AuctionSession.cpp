/*
 * Holds the state every site worker shares and hands out page-fetch objects tied to it. Each
 * access starts closed if the session already is, carries the cookie jar and timeout, and is
 * remembered so that closeDown() can abort it. Per-auction requests (bid moments, fine-end
 * requests) are one-shot: the take methods remove what they return.
 */
#include "AuctionSession.h"

#include "auction/FormTargetCheck.h"
#include "auction/PreciseSleep.h"
#include "common/Clock.h"
#include "web/CookieList.h"
#include "web/SiteAccess.h"

#include <QLoggingCategory>
#include <QTimer>

namespace velmoro {

Q_LOGGING_CATEGORY(lcSession, "velmoro.auction")

namespace {
// Waits go in steps, so that closing down ends them; the last step lands on the instant.
constexpr qint64 WaitStepMs = 250;

// Strips leading dots and lowercases the domain for the rounding table, so ".Example.JP" gives
// "example.jp".
QString siteHost(const SiteHosts& hosts)
{
    QString host = hosts.domain;
    while (host.startsWith(u'.'))
        host.remove(0, 1);
    return host.toLower();
}
} // namespace

AuctionSession::AuctionSession(SiteHosts hosts)
    : m_site(std::move(hosts))
    , m_rounding(siteHost(m_site.hosts()))
{
}

AuctionSession::~AuctionSession() = default;

std::unique_ptr<SiteAccess> AuctionSession::newSiteAccess(std::function<void(const QString&)> onError) const
{
    auto access = std::make_unique<SiteAccess>();
    access->setClosed(m_closedDown);
    // Destroyed accesses leave null pointers behind. Pruning them here keeps the list from growing
    // over a long run.
    m_accesses.removeAll(nullptr);
    m_accesses.append(access.get());
    if (m_receiveTimeoutMs > 0)
        access->setReceiveTimeout(m_receiveTimeoutMs);
    if (m_jar)
        access->setCookieObject(m_jar);
    // A sign-in or bid form redirected with its body may only go where the form itself could.
    access->setFormRedirectCheck([this](const QString& fromUrl, const QString& url) {
        return FormTargetCheck::refusalReason(fromUrl, url, m_site.hosts());
    });
    if (onError) {
        SiteAccess* raw = access.get();
        QObject::connect(
            raw, &SiteAccess::errorMessage, raw, [raw, onError = std::move(onError)](const QString& message) {
                onError(message);
                raw->setErrorFlag(false);
            });
    }
    return access;
}

QCoro::Task<> AuctionSession::loadServerList()
{
    // Site work like any other: closing down ends it while the session still exists.
    const Work work(*this);
    QString failure;
    const auto access = newSiteAccess([&failure](const QString& message) { failure = message; });
    co_await access->getAccess(m_site.serverListURL());
    // If the session was closed down during the fetch, the page is not used to set the server
    // list.
    if (m_closedDown)
        co_return;
    const QString text = access->getPageSource();
    if (!m_site.setServerList(text))
        qCWarning(lcSession).noquote()
            << "the auction-server list could not be used; every auction uses the default page host."
            << (failure.isEmpty() ? QStringLiteral("(not 26 entries, or a designator other than a-z, 0-9 and -)")
                                  : failure);
}

bool AuctionSession::firstNotice(const QString& auctionId)
{
    if (m_noticed.contains(auctionId))
        return false;
    m_noticed.insert(auctionId);
    return true;
}

std::optional<AuctionSession::BidTiming> AuctionSession::takeBidMoment(const QString& auctionId)
{
    const auto found = m_moments.constFind(auctionId);
    if (found == m_moments.cend())
        return std::nullopt;
    const BidTiming timing = *found;
    m_moments.erase(found);
    return timing;
}

std::optional<int> AuctionSession::takeFineEndRequest(const QString& auctionId)
{
    const auto found = m_fineEnds.constFind(auctionId);
    if (found == m_fineEnds.cend())
        return std::nullopt;
    const int lead = *found;
    m_fineEnds.erase(found);
    return lead;
}

QCoro::Task<bool> AuctionSession::waitUntil(qint64 instantMs)
{
    // This is the real-time deadline, assuming the installed clock keeps real pace. With the clock
    // at 1000, the instant at 1500 and the system time at 9000, realEnd is 9500.
    const qint64 realEnd = QDateTime::currentMSecsSinceEpoch() + (instantMs - Clock::now().toMSecsSinceEpoch());
    for (;;) {
        if (m_closedDown)
            co_return false;
        const qint64 waitMs = instantMs - Clock::now().toMSecsSinceEpoch();
        if (waitMs <= 0)
            co_return true;
        // A clock that stands still is not waited for beyond the real time the wait should take.
        const qint64 realLeft = realEnd - QDateTime::currentMSecsSinceEpoch();
        if (realLeft <= 0)
            co_return Clock::now().toMSecsSinceEpoch() >= instantMs - 2;
        // Each sleep lasts at most 250 ms, so a closeDown() is noticed within one step.
        const qint64 step = std::min(std::min(waitMs, realLeft), WaitStepMs);
        co_await PreciseSleep{step};
    }
}

void AuctionSession::closeDown()
{
    m_closedDown = true;
    // Each access is marked closed before it is aborted, so any request it starts afterwards also
    // fails. The list is then emptied, since accesses made later start closed anyway.
    m_gate.close();
    for (const QPointer<SiteAccess>& access : std::as_const(m_accesses)) {
        if (access) {
            access->setClosed(true);
            access->abort();
        }
    }
    m_accesses.clear();
}

} // namespace velmoro
