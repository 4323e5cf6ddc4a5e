#include "Bidder.h"

#include "auction/AuctionSession.h"
#include "auction/BidDecision.h"
#include "auction/BidPageParser.h"
#include "auction/BidPageTests.h"
#include "auction/BidTexts.h"
#include "auction/ChallengeHash.h"
#include "auction/FormTargetCheck.h"
#include "auction/ItemPageParser.h"
#include "auction/PageText.h"
#include "common/Clock.h"
#include "web/SiteAccess.h"

#include <algorithm>

namespace velmoro {

Bidder::Bidder(AuctionSession& session)
    : m_session(session)
{
}

Bidder::~Bidder() = default;

std::unique_ptr<SiteAccess> Bidder::newAccess()
{
    auto access = m_session.NewSiteAccess([this](const QString& message) { ErrorMessage(m_auctionId, message); });
    access->SetRequestDeadline(RequestDeadlineMs);
    return access;
}

int Bidder::deadlineBefore(const QDateTime& auctionEnd)
{
    if (!auctionEnd.isValid() || auctionEnd == SiteAddresses::ZeroDate())
        return RequestDeadlineMs;
    // A request still waiting when the auction has ended could only bid too late.
    const qint64 left = Clock::now().msecsTo(auctionEnd) - 1000;
    return static_cast<int>(std::clamp<qint64>(left, 1000, RequestDeadlineMs));
}

QString Bidder::withRetries(const std::function<QString()>& request, QString (*notice)(int))
{
    for (int attempt = 0; attempt <= BidTexts::Retries; ++attempt) {
        if (attempt > 0) {
            BidResult(m_auctionId, m_price, m_quantity, notice(attempt));
            m_access->SetErrorFlag(false);
        }
        const qint64 sent = Clock::now().toMSecsSinceEpoch();
        const QString page = request();
        if (!page.isEmpty()) {
            m_session.RoundTrip().Note(Clock::now().toMSecsSinceEpoch() - sent, RoundTripEstimate::BidWeight);
            return page;
        }
    }
    return {};
}

void Bidder::finish(const QString& text, Currency price)
{
    AccessEnd(m_auctionId);
    m_access.reset();
    BidResult(m_auctionId, price, m_quantity, text);
}

void Bidder::Bid(const QString& strAuctionId,
                 Currency curPrice,
                 qint16 intQuantity,
                 const QString& strLoginId,
                 const QString& strPassword,
                 const QString& strMethod)
{
    m_auctionId = strAuctionId;
    m_quantity = intQuantity;
    m_price = curPrice;
    const std::optional<qint64> moment = m_session.TakeBidMoment(strAuctionId);
    struct UnderWay
    {
        AuctionSession& session;
        explicit UnderWay(AuctionSession& s)
            : session(s)
        {
            session.BidStarted();
        }
        ~UnderWay() { session.BidEnded(); }
    } underWay(m_session);
    AccessStart(strAuctionId);
    m_access = newAccess();
    const QString proxy = m_session.Proxy();
    const QString itemUrl = m_session.Site().GetItemPageURL(strAuctionId);

    const QString item = withRetries(
        [&] {
            m_access->GetAccess(itemUrl, QString(), proxy);
            return m_access->GetPageSource();
        },
        BidTexts::PageRetry);
    if (item.isEmpty())
        return finish(BidTexts::PageFetchGaveUp, m_price);
    if (!BidPageTests::IsLoggedInItemPage(item, strLoginId))
        return finish(BidTexts::NotLoggedIn, m_price);

    // The page's forms are those of the item page; read them before any other request replaces them.
    const BidPageParser parser(m_session.Hosts().domain);
    const BidPageInfo info = parser.Parse(PageText(item));
    QString highest = info.highestBidders;
    if (BidPageParser::NeedsBidHistory(info)) {
        const auto history = newAccess();
        history->GetAccess(m_session.Site().GetBidHistoryURL(strAuctionId), QString(), proxy);
        highest = parser.BiddersFromHistory(history->GetPageSource());
    }

    const QDateTime auctionEnd = QDateTime::fromString(
        ItemPageParser(m_session.Hosts().domain).Parse(strAuctionId, PageText(item), QString()).endTime,
        QStringLiteral("yyyy/MM/dd HH:mm:ss"));

    const BidDecision decision = BidDecision::Decide(strMethod, m_price, info.price, info.bidUnit, highest, strLoginId);
    if (!decision.bid)
        return finish(decision.finalText, decision.price);
    m_price = decision.price;

    QString form;
    QString target;
    for (int number : {2, 1, 3}) {
        const QString name = m_access->GetFormName(number);
        if (m_access->GetInputValue(name, QStringLiteral("login")).isEmpty())
            continue;
        form = name;
        target = SiteAccess::ResolveLocation(m_access->GetFormAction(number), itemUrl);
        m_access->SetInputValue(form, QStringLiteral("Bid"), decision.amount.toString());
        m_access->SetInputValue(form, QStringLiteral("Quantity"), QString::number(intQuantity));
        const QString challenge = m_access->GetInputValue(form, QStringLiteral(".challenge"));
        m_access->SetInputValue(
            form, QStringLiteral("passwd"), ChallengeHash::ChallengeResponse(strPassword, challenge));
        break;
    }
    if (target.isEmpty()) {
        form = m_access->GetFormName(3);
        target = itemUrl;
    }

    if (const QString why = FormTargetCheck::RefusalReason(itemUrl, target, m_session.Hosts()); !why.isEmpty()) {
        ErrorMessage(m_auctionId, why);
        return finish(BidTexts::UnsafeTarget, m_price);
    }
    const auto bidForms = m_access->SaveForms();
    const QString confirmation = withRetries(
        [&] {
            m_access->RestoreForms(bidForms);
            m_access->SetRequestDeadline(deadlineBefore(auctionEnd));
            m_access->PostAccess(target, form, proxy);
            return m_access->GetPageSource();
        },
        BidTexts::BidRetry);
    if (confirmation.isEmpty())
        return finish(BidTexts::BidGaveUp, m_price);
    if (BidPageTests::IsAuctionEnded(confirmation))
        return finish(BidTexts::Ended, m_price);

    const QString confirmForm = m_access->GetFormName(1);
    const QString confirmTarget = SiteAccess::ResolveLocation(m_access->GetFormAction(1), m_access->LastURL());
    if (const QString why = FormTargetCheck::RefusalReason(m_access->LastURL(), confirmTarget, m_session.Hosts());
        !why.isEmpty()) {
        ErrorMessage(m_auctionId, why);
        return finish(BidTexts::UnsafeTarget, m_price);
    }
    m_access->SetInputValue(confirmForm, QStringLiteral("Partial"), QStringLiteral("1"));
    m_access->SetInputValue(confirmForm, QStringLiteral("comment"), QString());
    const auto confirmForms = m_access->SaveForms();
    // The confirmation places the bid: it is to reach the site at the moment, not leave then.
    if (moment)
        AuctionSession::WaitUntil(*moment - m_session.RoundTrip().OneWayMs());
    const QString reply = withRetries(
        [&] {
            m_access->RestoreForms(confirmForms);
            m_access->SetRequestDeadline(deadlineBefore(auctionEnd));
            m_access->PostAccess(confirmTarget, confirmForm, proxy);
            return m_access->GetPageSource();
        },
        BidTexts::BidRetry);
    if (reply.isEmpty())
        return finish(BidTexts::BidGaveUp, m_price);
    finish(BidPageTests::ClassifyConfirmation(reply), m_price);
}

} // namespace velmoro
