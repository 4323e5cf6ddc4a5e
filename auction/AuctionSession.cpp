#include "AuctionSession.h"

#include "web/CookieList.h"
#include "web/SiteAccess.h"

#include <QLoggingCategory>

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

} // namespace velmoro
