#include "AuctionSession.h"

#include "auction/FormTargetCheck.h"
#include "common/Clock.h"
#include "web/CookieList.h"
#include "web/SiteAccess.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

namespace velmoro {

Q_LOGGING_CATEGORY(lcSession, "velmoro.auction")

namespace {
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

void AuctionSession::loadServerList()
{
    SiteAccess access;
    QString failure;
    QObject::connect(&access, &SiteAccess::errorMessage, [&failure](const QString& message) { failure = message; });
    access.getAccess(m_site.serverListURL());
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

bool AuctionSession::waitUntil(qint64 instantMs)
{
    const qint64 waitMs = instantMs - Clock::now().toMSecsSinceEpoch();
    if (waitMs <= 0)
        return true;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(waitMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    // A timer may come a millisecond before the clock's instant.
    return Clock::now().toMSecsSinceEpoch() >= instantMs - 2;
}

} // namespace velmoro
