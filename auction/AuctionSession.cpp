#include "AuctionSession.h"

#include "auction/FormTargetCheck.h"
#include "common/Clock.h"
#include "web/CookieList.h"
#include "web/SiteAccess.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

namespace velmoro {

Q_LOGGING_CATEGORY(lcSession, "velmoro.auction")

namespace {
// Resumes its waiter from a timer of the event loop's own: a timer the waiter owned would be deleted
// inside its own signal when the waiter went on to finish.
struct PreciseSleep
{
    qint64 ms;
    bool await_ready() const noexcept { return ms <= 0 || !QCoreApplication::instance(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, QCoreApplication::instance(), [waiter] {
            waiter.resume();
        });
    }
    void await_resume() const noexcept { }
};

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
    SiteAccess access;
    QString failure;
    QObject::connect(&access, &SiteAccess::errorMessage, [&failure](const QString& message) { failure = message; });
    co_await access.getAccess(m_site.serverListURL());
    const QString text = access.getPageSource();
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
    const qint64 waitMs = instantMs - Clock::now().toMSecsSinceEpoch();
    if (waitMs <= 0)
        co_return true;
    co_await PreciseSleep{waitMs};
    // A timer may come a millisecond before the clock's instant.
    co_return Clock::now().toMSecsSinceEpoch() >= instantMs - 2;
}

} // namespace velmoro
