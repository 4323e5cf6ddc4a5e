#include "Bidder.h"

#include "auction/AuctionSession.h"
#include "auction/BidDecision.h"
#include "auction/BidForm.h"
#include "auction/BidPageParser.h"
#include "auction/BidPageTests.h"
#include "auction/BidTexts.h"
#include "auction/FormTargetCheck.h"
#include "auction/ItemPageParser.h"
#include "auction/PageText.h"
#include "common/Clock.h"
#include "web/SiteAccess.h"

#include <QLoggingCategory>

#include <algorithm>

namespace velmoro {

namespace {
// Off unless asked for: when each confirmation left against the instant it waited for.
Q_LOGGING_CATEGORY(lcBidTiming, "velmoro.bid.timing", QtInfoMsg)
} // namespace

Bidder::Bidder(AuctionSession& session)
    : m_session(session)
{
}

Bidder::~Bidder() = default;

std::unique_ptr<SiteAccess> Bidder::newAccess()
{
    auto access = m_session.newSiteAccess([this](const QString& message) { errorMessage(m_auctionId, message); });
    access->setRequestDeadline(RequestDeadlineMs);
    return access;
}

int Bidder::deadlineBefore(qint64 auctionEndMs)
{
    if (auctionEndMs <= 0)
        return RequestDeadlineMs;
    // A request still waiting when the auction has ended could only bid too late.
    const qint64 left = auctionEndMs - Clock::now().toMSecsSinceEpoch() - 1000;
    return static_cast<int>(std::clamp<qint64>(left, 1000, RequestDeadlineMs));
}

qint64 Bidder::latestEndShown(const ItemInfo& page)
{
    const QDateTime shown = QDateTime::fromString(page.endTime, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (!shown.isValid() || shown == SiteAddresses::zeroDate())
        return 0;
    // The page's minute (or second) is where the end begins to lie, not where it lies.
    return shown.toMSecsSinceEpoch() + (page.endSecondShown >= 0 ? 1000 : 60'000);
}

QString Bidder::answer() const
{
    // A request that failed leaves the page before it in place: a confirmation given up at its
    // deadline would otherwise be read as the confirmation form it answered.
    return m_access->resultNo() == 0 ? QString() : m_access->getPageSource();
}

QCoro::Task<QString> Bidder::withRetries(std::function<QCoro::Task<QString>()> request,
                                         QString (*notice)(int),
                                         std::function<bool()> canRepeat)
{
    for (int attempt = 0; attempt <= BidTexts::Retries; ++attempt) {
        if (attempt > 0) {
            if (canRepeat && !canRepeat())
                break;
            bidResult(m_auctionId, m_price, m_quantity, notice(attempt));
            m_access->setErrorFlag(false);
        }
        const qint64 sent = Clock::now().toMSecsSinceEpoch();
        const QString page = co_await request();
        if (!page.isEmpty()) {
            m_session.roundTrip().note(Clock::now().toMSecsSinceEpoch() - sent, RoundTripEstimate::BidWeight);
            co_return page;
        }
    }
    co_return QString();
}

QCoro::Task<QString> Bidder::learnOutcome(QString loginId)
{
    bidResult(m_auctionId, m_price, m_quantity, BidTexts::OutcomeUnknown);
    const QString proxy = m_session.proxy();
    const auto page = newAccess();
    co_await page->getAccess(m_session.site().getItemPageURL(m_auctionId), QString(), proxy);
    const QString item = page->resultNo() == 0 ? QString() : page->getPageSource();
    if (item.isEmpty())
        co_return BidTexts::OutcomeStillUnknown;
    const BidPageParser parser(m_session.hosts().domain);
    const BidPageInfo info = parser.parse(PageText(item));
    QString highest = info.highestBidders;
    if (BidPageParser::needsBidHistory(info)) {
        const auto history = newAccess();
        co_await history->getAccess(m_session.site().getBidHistoryURL(m_auctionId), QString(), proxy);
        if (history->resultNo() == 0)
            co_return BidTexts::OutcomeStillUnknown;
        highest = parser.biddersFromHistory(history->getPageSource());
    }
    co_return BidPageTests::isHighestBidder(highest, loginId) ? BidTexts::Accepted : BidTexts::NotHighest;
}

void Bidder::finish(const QString& text, Currency price)
{
    accessEnd(m_auctionId);
    m_access.reset();
    bidResult(m_auctionId, price, m_quantity, text);
}

QCoro::Task<>
Bidder::bid(QString auctionId, Currency price, qint16 quantity, QString loginId, QString password, QString method)
{
    m_auctionId = auctionId;
    m_quantity = quantity;
    m_price = price;
    const std::optional<AuctionSession::BidTiming> timing = m_session.takeBidMoment(auctionId);
    const AuctionSession::Work work(m_session);
    accessStart(auctionId);
    // A sign-in under way brings the session to bid on, unless its end would come too late for the moment.
    // The latest it may wait: the item page and the bid form, a round trip each, then the confirmation's
    // one way must still fit before the moment.
    const RoundTripEstimate& trip = m_session.roundTrip();
    const qint64 latest
        = timing ? timing->momentMs - trip.oneWayMs() - 2 * trip.roundTripMs() - SessionGate::SpareMs : 0;
    switch (co_await m_session.gate().awaitSession(latest)) {
    case SessionGate::Wait::None:
        break;
    case SessionGate::Wait::UntilSignedIn:
        bidResult(m_auctionId, m_price, m_quantity, BidTexts::AfterSignIn);
        break;
    case SessionGate::Wait::GaveUp:
        bidResult(m_auctionId, m_price, m_quantity, BidTexts::DuringSignIn);
        break;
    }
    m_access = newAccess();
    const QString proxy = m_session.proxy();
    const QString itemUrl = m_session.site().getItemPageURL(auctionId);

    const QString item = co_await withRetries(
        [&]() -> QCoro::Task<QString> {
            // A page still on its way when the auction has ended could only bring a bid too late.
            m_access->setRequestDeadline(deadlineBefore(timing ? timing->endMs : 0));
            co_await m_access->getAccess(itemUrl, QString(), proxy);
            co_return answer();
        },
        BidTexts::pageRetry);
    if (item.isEmpty())
        co_return finish(BidTexts::PageFetchGaveUp, m_price);
    if (!BidPageTests::isLoggedInItemPage(item, loginId))
        co_return finish(BidTexts::NotLoggedIn, m_price);

    // The page's forms are those of the item page; read them before any other request replaces them.
    const BidPageParser parser(m_session.hosts().domain);
    const BidPageInfo info = parser.parse(PageText(item));
    QString highest = info.highestBidders;
    if (BidPageParser::needsBidHistory(info)) {
        const auto history = newAccess();
        co_await history->getAccess(m_session.site().getBidHistoryURL(auctionId), QString(), proxy);
        highest = parser.biddersFromHistory(history->getPageSource());
    }

    // The end as the countdown estimated it; else the latest the page leaves possible.
    const qint64 auctionEnd = timing && timing->endMs > 0
        ? timing->endMs
        : latestEndShown(ItemPageParser(m_session.hosts().domain).parse(auctionId, PageText(item), QString()));

    const BidDecision decision = BidDecision::decide(method, m_price, info.price, info.bidUnit, highest, loginId);
    if (!decision.bid)
        co_return finish(decision.finalText, decision.price);
    m_price = decision.price;

    QString form;
    QString target;
    if (const auto found = BidForm::find(*m_access, itemUrl)) {
        form = found->form;
        target = found->target;
        BidForm::fill(*m_access, form, decision.amount, quantity, password);
    } else {
        form = m_access->getFormName(3);
        target = itemUrl;
    }

    if (const QString why = FormTargetCheck::refusalReason(itemUrl, target, m_session.hosts()); !why.isEmpty()) {
        errorMessage(m_auctionId, why);
        co_return finish(BidTexts::UnsafeTarget, m_price);
    }
    const auto bidForms = m_access->saveForms();
    const QString confirmation = co_await withRetries(
        [&]() -> QCoro::Task<QString> {
            m_access->restoreForms(bidForms);
            m_access->setRequestDeadline(deadlineBefore(auctionEnd));
            co_await m_access->postAccess(target, form, proxy);
            co_return answer();
        },
        BidTexts::bidRetry);
    if (confirmation.isEmpty())
        co_return finish(BidTexts::BidGaveUp, m_price);
    if (BidPageTests::isAuctionEnded(confirmation))
        co_return finish(BidTexts::Ended, m_price);

    const BidForm::Found confirm = BidForm::confirmation(*m_access);
    const QString& confirmForm = confirm.form;
    const QString& confirmTarget = confirm.target;
    if (const QString why = FormTargetCheck::refusalReason(m_access->lastURL(), confirmTarget, m_session.hosts());
        !why.isEmpty()) {
        errorMessage(m_auctionId, why);
        co_return finish(BidTexts::UnsafeTarget, m_price);
    }
    const auto confirmForms = m_access->saveForms();
    // The confirmation places the bid: it is to reach the site at the moment, not leave then.
    const qint64 leaveAt = timing ? timing->momentMs - m_session.roundTrip().oneWayMs() : 0;
    if (timing)
        co_await m_session.waitUntil(leaveAt);
    // Sent again only when it never left: a confirmation the site may have taken is not posted twice.
    const QString reply = co_await withRetries(
        [&]() -> QCoro::Task<QString> {
            m_access->restoreForms(confirmForms);
            m_access->setRequestDeadline(deadlineBefore(auctionEnd));
            const SessionGate::Confirmation inFlight(m_session.gate());
            if (timing)
                qCDebug(lcBidTiming).noquote()
                    << QStringLiteral("%1: confirmation to leave at %2, left at %3 (ms since the epoch)")
                           .arg(m_auctionId)
                           .arg(leaveAt)
                           .arg(Clock::now().toMSecsSinceEpoch());
            co_await m_access->postAccess(confirmTarget, confirmForm, proxy);
            co_return answer();
        },
        BidTexts::bidRetry,
        [this] { return !m_access->requestMayHaveLeft(); });
    if (!reply.isEmpty())
        co_return finish(BidPageTests::classifyConfirmation(reply), m_price);
    if (!m_access->requestMayHaveLeft())
        co_return finish(BidTexts::BidGaveUp, m_price);
    co_return finish(co_await learnOutcome(loginId), m_price);
}

} // namespace velmoro
