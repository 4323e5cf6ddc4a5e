/*
 * Runs a bid's steps against the live site as far as the confirmation page and reports the first
 * step that fails as a Verdict with a detail text. check marks the session busy and waits out a
 * sign-in. walk then uses one SiteAccess whose form state carries over from the item page to the
 * reply to the bid form, and a second access fetches the bid history when needed. Verdicts travel
 * as keywords through keyword and fromKeyword.
 */
#include "BidPathCheck.h"

#include "auction/AuctionSession.h"
#include "auction/BidDecision.h"
#include "auction/BidForm.h"
#include "auction/BidPageParser.h"
#include "auction/BidPageTests.h"
#include "auction/Bidder.h"
#include "auction/FormTargetCheck.h"
#include "auction/ItemPageParser.h"
#include "auction/PageText.h"
#include "auction/TagAnalyze.h"
#include "web/FormScan.h"
#include "web/SiteAccess.h"

#include <array>
#include <utility>

namespace velmoro {

namespace {

// Each verdict has exactly one keyword here, and both lookups scan this table in order.
constexpr std::array<std::pair<BidPathCheck::Verdict, const char16_t*>, 12> keywords{{
    {BidPathCheck::Verdict::Ready, u"ready"},
    {BidPathCheck::Verdict::PageReady, u"pageReady"},
    {BidPathCheck::Verdict::NotNeeded, u"notNeeded"},
    {BidPathCheck::Verdict::Unchecked, u"unchecked"},
    {BidPathCheck::Verdict::Ended, u"ended"},
    {BidPathCheck::Verdict::NotFound, u"notFound"},
    {BidPathCheck::Verdict::SignedOut, u"signedOut"},
    {BidPathCheck::Verdict::FieldUnreadable, u"fieldUnreadable"},
    {BidPathCheck::Verdict::LimitTooLow, u"limitTooLow"},
    {BidPathCheck::Verdict::BidFormMissing, u"bidFormMissing"},
    {BidPathCheck::Verdict::UnsafeTarget, u"unsafeTarget"},
    {BidPathCheck::Verdict::Refused, u"refused"},
}};

constexpr int WordsLength = 100;

} // namespace

QString BidPathCheck::keyword(Verdict verdict)
{
    for (const auto& [each, word] : keywords) {
        if (each == verdict)
            return QString::fromUtf16(word);
    }
    return {};
}

BidPathCheck::Verdict BidPathCheck::fromKeyword(const QString& keyword)
{
    for (const auto& [each, word] : keywords) {
        if (keyword == QStringView(word))
            return each;
    }
    // An unknown keyword reads back as Unchecked, the same as a check that learnt nothing.
    return Verdict::Unchecked;
}

QString BidPathCheck::wordsOf(const QString& page)
{
    QString text = TagAnalyze::cutTag(page).simplified();
    // A refusal begins with the site's apology; what comes before it is the page's frame.
    if (const qsizetype apology = text.indexOf(u"申し訳ありません"); apology > 0)
        text = text.mid(apology);
    return text.left(WordsLength);
}

BidPathCheck::BidPathCheck(AuctionSession& session)
    : m_session(session)
{
}

BidPathCheck::~BidPathCheck() = default;

std::unique_ptr<SiteAccess> BidPathCheck::newAccess()
{
    // Errors are reported under m_auctionId, so check sets it before making the first access.
    auto access = m_session.newSiteAccess([this](const QString& message) { errorMessage(m_auctionId, message); });
    access->setRequestDeadline(Bidder::RequestDeadlineMs);
    return access;
}

QString BidPathCheck::answer() const
{
    // A resultNo of 0 marks a failed request, whose page source would still be the page before it,
    // so "" is returned instead.
    return m_access->resultNo() == 0 ? QString() : m_access->getPageSource();
}

QCoro::Task<BidPathCheck::Outcome> BidPathCheck::check(QString auctionId,
                                                       Currency limit,
                                                       qint16 quantity,
                                                       QString loginId,
                                                       QString password,
                                                       QString method,
                                                       bool sendForm)
{
    m_auctionId = auctionId;
    // Held for the whole coroutine, across its awaits, until check returns.
    const AuctionSession::Work work(m_session);
    accessStart(auctionId);
    // A sign-in under way is about to replace the session: check the one the bid will use.
    co_await m_session.gate().awaitSession(0);
    m_access = newAccess();
    const Outcome outcome = co_await walk(loginId, password, method, limit, quantity, sendForm);
    m_access.reset();
    accessEnd(auctionId);
    co_return outcome;
}

QCoro::Task<BidPathCheck::Outcome>
BidPathCheck::walk(QString loginId, QString password, QString method, Currency limit, qint16 quantity, bool sendForm)
{
    const QString proxy = m_session.proxy();
    const QString itemUrl = m_session.site().getItemPageURL(m_auctionId);
    co_await m_access->getAccess(itemUrl, QString(), proxy);
    const int status = m_access->receivedStatus();
    // A 404 or 410 status means the auction does not exist, and it is decided before the body is
    // looked at.
    if (status == 404 || status == 410)
        co_return Outcome{Verdict::NotFound, {}};
    const QString item = answer();
    if (item.isEmpty())
        co_return Outcome{Verdict::Unchecked, QStringLiteral("商品ページが届きませんでした")};
    if (BidPageTests::isAuctionEnded(item))
        co_return Outcome{Verdict::Ended, {}};
    if (!BidPageTests::isLoggedInItemPage(item, loginId))
        co_return Outcome{Verdict::SignedOut, {}};

    // The fields as the bid reads them, and the end as the countdown reads it.
    const PageText page(item);
    const BidPageParser parser(m_session.hosts().domain);
    const BidPageInfo info = parser.parse(page);
    QStringList unreadable;
    // The end time is read by the item parser the way the countdown reads it. A missing end time
    // is reported together with any unreadable price or unit.
    const ItemInfo shown = ItemPageParser(m_session.hosts().domain).parse(m_auctionId, page, QString());
    if (shown.missingFields().contains(u"終了日時"))
        unreadable << QStringLiteral("終了日時");
    // The parser leaves -1 yen in any field it did not find, so a negative amount marks that field
    // unreadable.
    if (info.price < Currency())
        unreadable << QStringLiteral("現在の価格");
    if (info.bidUnit < Currency())
        unreadable << QStringLiteral("入札単位");
    if (!unreadable.isEmpty())
        co_return Outcome{Verdict::FieldUnreadable, unreadable.join(u"、")};

    // The forms are the item page's until the next request; find the bid form before any other.
    const std::optional<BidForm::Found> form = BidForm::find(*m_access, itemUrl);
    // The page keeps only its forms' hidden fields: the amount field is looked for in the page itself.
    const bool amountField = form
        && FormScan::parseForms(item, {}, [](const QString&) {}).fieldNames.value(form->number - 1).contains(u"Bid");

    QString highest = info.highestBidders;
    // Auctions of more than three items take their leaders from the history page. That page is
    // fetched on a second access, so the item page's forms on m_access stay in place.
    if (BidPageParser::needsBidHistory(info)) {
        const auto history = newAccess();
        co_await history->getAccess(m_session.site().getBidHistoryURL(m_auctionId), QString(), proxy);
        highest = parser.biddersFromHistory(history->getPageSource());
    }
    if (BidPageTests::isHighestBidder(highest, loginId))
        co_return Outcome{Verdict::NotNeeded, {}};
    // Example: at a price of 1000 yen with a unit of 100 and a bidder shown, least is 1100, and a
    // limit of 1050 returns LimitTooLow with least.toString() as its detail.
    const Currency least = BidDecision::leastBid(info.price, info.bidUnit, highest);
    if (limit < least)
        co_return Outcome{Verdict::LimitTooLow, least.toString()};
    const Currency amount = method == u"じわじわ" ? least : limit;

    // The form checks come after the amount checks, so a user who already leads, or whose limit is
    // too low, hears that first.
    if (!form)
        co_return Outcome{Verdict::BidFormMissing, {}};
    // Without its amount field the form would send whatever amount the site filled in.
    if (!amountField)
        co_return Outcome{Verdict::BidFormMissing, QStringLiteral("入札額の欄（Bid）がありません")};
    // The bid form's target is checked against the item page's URL and the session's hosts before
    // anything is posted.
    if (const QString why = FormTargetCheck::refusalReason(itemUrl, form->target, m_session.hosts()); !why.isEmpty())
        co_return Outcome{Verdict::UnsafeTarget, why};
    if (!sendForm)
        co_return Outcome{Verdict::PageReady, {}};
    BidForm::fill(*m_access, form->form, amount, quantity, password);
    // Sent once: this form only asks the site for its confirmation page.
    co_await m_access->postAccess(form->target, form->form, proxy);
    const QString reply = answer();
    if (reply.isEmpty())
        co_return Outcome{Verdict::Unchecked, QStringLiteral("入札フォームの送信に答えがありませんでした")};
    if (BidPageTests::isAuctionEnded(reply))
        co_return Outcome{Verdict::Ended, {}};
    const BidForm::Found confirm = BidForm::confirmation(*m_access);
    // A reply with no form, or one containing the apology, is a refusal, and its first words
    // become the detail.
    if (confirm.form.isEmpty() || reply.contains(u"申し訳ありません"))
        co_return Outcome{Verdict::Refused, wordsOf(reply)};
    // The confirmation target is judged against the URL the reply came from, not against the item
    // page's URL.
    if (const QString why = FormTargetCheck::refusalReason(m_access->lastURL(), confirm.target, m_session.hosts());
        !why.isEmpty())
        co_return Outcome{Verdict::UnsafeTarget, why};
    // Ready is reached without the confirmation form ever being posted.
    co_return Outcome{Verdict::Ready, {}};
}

} // namespace velmoro
