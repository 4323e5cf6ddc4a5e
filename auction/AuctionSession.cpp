#include "AuctionSession.h"

#include "common/Clock.h"
#include "web/CookieList.h"
#include "web/SiteAccess.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

namespace velmoro {

Q_LOGGING_CATEGORY(lcSession, "velmoro.auction")

AuctionSession::AuctionSession(SiteHosts hosts)
    : m_site(std::move(hosts))
{
}

AuctionSession::~AuctionSession() = default;

std::unique_ptr<SiteAccess> AuctionSession::NewSiteAccess(std::function<void(const QString&)> onError) const
{
    auto access = std::make_unique<SiteAccess>();
    if (m_receiveTimeoutMs > 0)
        access->SetReceiveTimeout(m_receiveTimeoutMs);
    if (m_jar)
        access->SetCookieObject(m_jar);
    if (onError) {
        SiteAccess* raw = access.get();
        QObject::connect(
            raw, &SiteAccess::ErrorMessage, raw, [raw, onError = std::move(onError)](const QString& message) {
                onError(message);
                raw->SetErrorFlag(false);
            });
    }
    return access;
}

void AuctionSession::LoadServerList()
{
    SiteAccess access;
    QString failure;
    QObject::connect(&access, &SiteAccess::ErrorMessage, [&failure](const QString& message) { failure = message; });
    access.GetAccess(m_site.ServerListURL());
    const QString text = access.GetPageSource();
    if (!m_site.SetServerList(text))
        qCWarning(lcSession).noquote()
            << "the auction-server list could not be used; every auction uses the default page host."
            << (failure.isEmpty() ? QStringLiteral("(not 26 entries, or a designator other than a-z, 0-9 and -)")
                                  : failure);
}

std::optional<qint64> AuctionSession::TakeBidMoment(const QString& auctionId)
{
    const auto found = m_moments.constFind(auctionId);
    if (found == m_moments.cend())
        return std::nullopt;
    const qint64 moment = *found;
    m_moments.erase(found);
    return moment;
}

std::optional<int> AuctionSession::TakeFineEndRequest(const QString& auctionId)
{
    const auto found = m_fineEnds.constFind(auctionId);
    if (found == m_fineEnds.cend())
        return std::nullopt;
    const int lead = *found;
    m_fineEnds.erase(found);
    return lead;
}

bool AuctionSession::WaitUntil(qint64 instantMs)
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
