#include "WatchListReader.h"

#include "auction/AuctionSession.h"
#include "auction/WatchListPage.h"
#include "web/SiteAccess.h"

namespace velmoro {

namespace {
constexpr int Retries = 3;
} // namespace

WatchListReader::WatchListReader(AuctionSession& session)
    : m_session(session)
    , m_access(session.NewSiteAccess([this](const QString& message) { ErrorMessage(message); }))
{
}

WatchListReader::~WatchListReader() = default;

void WatchListReader::ReadWatchList(std::shared_ptr<CookieList> jar, qint16 startPage, qint16 lastPage)
{
    m_access->SetCookieObject(std::move(jar));
    int page = std::max<int>(startPage, 1);
    int pageCount = 0;
    for (;;) {
        GetPageMessage(static_cast<qint16>(page), static_cast<qint16>(pageCount));
        QString text;
        for (int attempt = 0; attempt <= Retries && text.isEmpty(); ++attempt) {
            if (attempt > 0) {
                GetPageError(QStringLiteral("ウォッチリストページ取得リトライ(%1/%2)").arg(attempt).arg(Retries));
                m_access->SetErrorFlag(false);
            }
            m_access->GetAccess(
                m_session.Hosts().auction + WatchListPage::PathAndQuery(page), QString(), m_session.Proxy());
            text = m_access->GetPageSource();
        }
        if (text.isEmpty())
            GetPageError(QStringLiteral("ウォッチリストページ取得失敗(リトライを断念しました)"));
        if (const auto count = WatchListPage::PageCount(text))
            pageCount = *count;
        for (const QString& id : WatchListPage::AuctionIds(text))
            WatchListItem(id);
        const int read = page++;
        if (read == pageCount || pageCount == 0 || page == lastPage + 1)
            break;
    }
    GetPageComplete();
}

} // namespace velmoro
