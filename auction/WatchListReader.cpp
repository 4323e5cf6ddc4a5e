/*
 * Walks the watch list for readWatchList. Each page is fetched with up to Retries repeats and then
 * parsed by WatchListPage, and progress, errors and every auction ID are reported through the
 * notifications.
 */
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
    , m_access(session.newSiteAccess([this](const QString& message) { errorMessage(message); }))
{
}

WatchListReader::~WatchListReader() = default;

QCoro::Task<> WatchListReader::readWatchList(std::shared_ptr<CookieList> jar, qint16 startPage, qint16 lastPage)
{
    m_access->setCookieObject(std::move(jar));
    // A startPage below 1 becomes 1.
    int page = std::max<int>(startPage, 1);
    int pageCount = 0;
    for (;;) {
        getPageMessage(static_cast<qint16>(page), static_cast<qint16>(pageCount));
        QString text;
        // The first try plus Retries repeats gives up to four requests. The loop stops at the
        // first non-empty page, and the error flag is cleared before each repeat.
        for (int attempt = 0; attempt <= Retries && text.isEmpty(); ++attempt) {
            if (attempt > 0) {
                getPageError(QStringLiteral("ウォッチリストページ取得リトライ(%1/%2)").arg(attempt).arg(Retries));
                m_access->setErrorFlag(false);
            }
            co_await m_access->getAccess(
                m_session.hosts().auction + WatchListPage::pathAndQuery(page), QString(), m_session.proxy());
            text = m_access->getPageSource();
        }
        // After giving up, the empty text still goes on: it yields no count and no IDs.
        if (text.isEmpty())
            getPageError(QStringLiteral("ウォッチリストページ取得失敗(リトライを断念しました)"));
        // A page that states no total keeps the count learnt earlier.
        if (const auto count = WatchListPage::pageCount(text))
            pageCount = *count;
        for (const QString& id : WatchListPage::auctionIds(text))
            watchListItem(id);
        const int read = page++;
        // The walk stops at the last counted page, when no count was ever learnt, or after
        // lastPage. For example, with a count of 3 from page 1 it reads pages 1, 2 and 3. An
        // unreadable first page ends it at once.
        if (read == pageCount || pageCount == 0 || page == lastPage + 1)
            break;
    }
    getPageComplete();
}

} // namespace velmoro
