#include "BidReadiness.h"

#include "common/Clock.h"
#include "engine/Countdown.h"
#include "engine/MainArea.h"
#include "engine/ProgramContext.h"
#include "engine/RowCells.h"
#include "engine/queues/BidRequest.h"
#include "framework/LogicManagerBridge.h"
#include "keywords/Areas.h"
#include "keywords/AuctionListColumns.h"
#include "keywords/MainKeywords.h"
#include "keywords/QueueKeywords.h"
#include "liststore/AuctionColumns.h"

namespace velmoro {

namespace {
namespace C = AuctionColumns;
namespace S = AuctionRules::State;
using V = BidPathCheck::Verdict;

const QString ItemPage = QStringLiteral("商品ページ");
const QString BidFormMarker = QStringLiteral("入札フォーム");
const QStringList ItemPageMarkers{
    QStringLiteral("品名"), QStringLiteral("現在の価格"), QStringLiteral("終了日時"), QStringLiteral("入札単位")};
// A failed sign-in is worth a warning for the auctions whose moments come within this.
constexpr qint64 SignInWarningMs = 3600 * 1000;

QString causeOf(const BidPathCheck::Outcome& outcome)
{
    // A price that keeps rising past the limit, or the site's words naming the amount it wants, is one
    // cause: the user is told once, not at every step of a hot auction.
    const bool amountOnly = outcome.verdict == V::LimitTooLow || outcome.verdict == V::Refused;
    return BidPathCheck::keyword(outcome.verdict) + u'|' + (amountOnly ? QString() : outcome.detail);
}

// The causes only the sent bid form shows.
bool sentFormCause(const QString& cause)
{
    return cause.startsWith(BidPathCheck::keyword(V::Refused) + u'|')
        || cause.startsWith(BidPathCheck::keyword(V::UnsafeTarget) + u'|');
}

// The causes a fetch alone can tell, and so clear once a fetch reads fine.
bool causedByPage(const QString& cause)
{
    for (V verdict : {V::NotFound, V::FieldUnreadable, V::LimitTooLow}) {
        if (cause.startsWith(BidPathCheck::keyword(verdict) + u'|'))
            return true;
    }
    return false;
}
} // namespace

BidReadiness::BidReadiness(MainArea& main)
    : m_main(main)
{
}

bool BidReadiness::meantToBid(const AuctionRules::RowFacts& facts)
{
    return facts.limit > Currency() && facts.bidFlag == 0 && facts.endMs > 0 && facts.remainingSeconds > 0
        && (facts.state == S::Waiting || facts.state == S::PriceOver);
}

void BidReadiness::afterTick(const RowCells& row,
                             const AuctionRules::RowFacts& facts,
                             const AuctionRules::TickTime& now)
{
    // Without a session every check would only say so: the sign-in's own failure is told instead.
    if (!meantToBid(facts) || m_main.text(MainKeys::LoginState) != LoginStates::SignedIn)
        return;
    const qint64 moment = facts.endMs - qint64(facts.leadSeconds) * 1000;
    if (moment <= now.nowMs())
        return;
    BidCheckSchedule& schedule = m_main.program().checks;
    const QString id = row.text(C::AuctionId);
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(now.nowMs());
    const qint64 left = moment - now.nowMs();
    bool due = schedule.takeFirst(id, at);
    if (left <= qint64(schedule.aheadSeconds()) * 1000)
        due = schedule.takeAhead(id, facts.endMs) || due;
    // Between the full checks the page alone is read, often enough to tell a change within a minute.
    const bool watch = left <= qint64(BidCheckSchedule::WatchSeconds) * 1000 && schedule.takeWatch(id, at);
    if (due || watch)
        requestCheck(row, facts, due);
}

void BidReadiness::beforeMoment(const RowCells& row, const AuctionRules::RowFacts& facts)
{
    if (meantToBid(facts) && m_main.text(MainKeys::LoginState) == LoginStates::SignedIn
        && m_main.program().checks.takeLast(row.text(C::AuctionId), facts.endMs))
        requestCheck(row, facts, true);
}

void BidReadiness::requestCheck(const RowCells& row, const AuctionRules::RowFacts& facts, bool sendForm)
{
    const BidRequest request{row.text(C::AuctionId),
                             facts.limit,
                             static_cast<qint16>(row.get(C::Quantity).toLong()),
                             m_main.text(MainKeys::LoginId),
                             m_main.text(MainKeys::Password),
                             row.text(C::Method)};
    m_main.windowData(
        Areas::BidCheckQueue, sendForm ? QueueKeys::CheckPush : QueueKeys::CheckPagePush, Value(request.toText()));
}

void BidReadiness::afterFetch(RowCells* row, const AuctionRules::LatestInfo& info)
{
    const bool everRead = row && !row->text(C::Title).isEmpty();
    const QStringList& missing = info.missingFields;
    const bool nothingRead
        = missing.contains(u"品名") && missing.contains(u"現在の価格") && missing.contains(u"終了日時");
    // A page of nothing for an auction never read is an unknown auction, not a changed site.
    if (info.pageStatus >= 200 && info.pageStatus < 300 && (!nothingRead || everRead)) {
        QStringList found;
        for (const QString& marker : ItemPageMarkers) {
            if (!missing.contains(marker))
                found << marker;
        }
        tellSiteChanges(m_main.program().shapes.note(ItemPage, info.auctionId, found, missing, auctionsWatched()));
    }
    if (!row)
        return;
    const Currency limit = row->get(C::Limit).toCurrency();
    if (limit <= Currency() || row->get(C::BidFlag).toLong() != 0)
        return;
    const auto outcome = ReadinessWords::fromFetch(info, everRead, limit, m_main.text(MainKeys::LoginId));
    if (!outcome)
        return;
    if (outcome->verdict != V::Ready) {
        judge(*row, *outcome);
        return;
    }
    // The page reads fine again: what only the page told is gone, and the path is checked anew.
    ProgramContext& program = m_main.program();
    if (const auto standing = program.warnings.of(info.auctionId); standing && causedByPage(standing->cause)) {
        settle(*row, QString());
        program.checks.forget(info.auctionId);
    }
}

void BidReadiness::applyCheck(const QString& text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() < 2)
        return;
    const BidPathCheck::Outcome outcome{BidPathCheck::fromKeyword(lines.at(1)), lines.mid(2).join(u' ')};
    const QString& id = lines.at(0);
    if (outcome.verdict == V::Ready || outcome.verdict == V::PageReady || outcome.verdict == V::Refused)
        tellSiteChanges(m_main.program().shapes.note(ItemPage, id, {BidFormMarker}, {}, auctionsWatched()));
    else if (outcome.verdict == V::BidFormMissing && outcome.detail.isEmpty())
        tellSiteChanges(m_main.program().shapes.note(ItemPage, id, {}, {BidFormMarker}, auctionsWatched()));
    auto list = m_main.auctionList();
    const int index = list ? list->searchIndex(Value(C::AuctionId), Value(id)) : -1;
    if (index < 0)
        return;
    RowCells row(*list, index);
    const QString state = row.text(C::State);
    // The bid went out meanwhile, or the auction ended: its own answer tells the rest.
    if (row.get(C::BidFlag).toLong() != 0 || state == S::Ended || state == S::Won)
        return;
    judge(row, outcome);
    m_main.sendMessage(MainMessages::AuctionListChanged);
}

void BidReadiness::judge(RowCells& row, const BidPathCheck::Outcome& outcome)
{
    const ReadinessWords::Words words = ReadinessWords::of(outcome);
    switch (outcome.verdict) {
    case V::Ready:
    case V::NotNeeded:
    case V::Ended:
        settle(row, words.column);
        break;
    case V::PageReady:
        // The page cannot tell what only the sent form showed: that stands until the next full check.
        if (const auto standing = m_main.program().warnings.of(row.text(C::AuctionId));
            !standing || !sentFormCause(standing->cause))
            settle(row, words.column);
        break;
    case V::Unchecked:
        // Nothing is known: what was told stands, and the check is tried again.
        row.set(C::BidCheck, Value(words.column));
        m_main.program().checks.retryLater(row.text(C::AuctionId), Clock::now());
        break;
    default:
        warn(row, causeOf(outcome), words);
        break;
    }
}

void BidReadiness::warn(RowCells& row, const QString& cause, const ReadinessWords::Words& words, bool toDesktop)
{
    row.set(C::BidCheck, Value(words.column));
    const QString id = row.text(C::AuctionId);
    if (!m_main.program().warnings.note(id, {cause, words.reason + words.advice}))
        return;
    m_main.log(MainArea::now() + QStringLiteral(" (警告)") + id + QStringLiteral(" > ") + words.reason + words.advice);
    if (toDesktop) {
        const QString title = row.text(C::Title);
        m_main.notify(DesktopNotice{QStringLiteral("入札できない見込みです: ") + id,
                                    (title.isEmpty() ? QString() : title + u'\n') + words.reason + u'\n' + words.advice,
                                    true});
    }
    showStanding();
}

void BidReadiness::settle(RowCells& row, const QString& column)
{
    row.set(C::BidCheck, Value(column));
    ProgramContext& program = m_main.program();
    const QString id = row.text(C::AuctionId);
    if (program.warnings.of(id)) {
        program.warnings.clear(id);
        showStanding();
    }
}

void BidReadiness::tellSiteChanges(const QList<PageShapeWatch::Change>& changes)
{
    for (const PageShapeWatch::Change& change : changes) {
        const QString what = ReadinessWords::siteChange(change.pageType, change.marker);
        m_main.log(MainArea::now() + QStringLiteral(" (警告)サイトのページが変わりました > ") + what
                   + QStringLiteral("。入札できない恐れがあります。"));
        m_main.notify(DesktopNotice{QStringLiteral("サイトのページが変わりました"),
                                    what + QStringLiteral("。入札できない恐れがあります。"),
                                    true});
    }
    if (!changes.isEmpty())
        showStanding();
}

void BidReadiness::showStanding()
{
    ProgramContext& program = m_main.program();
    const QStringList lines = program.warnings.lines();
    const QList<PageShapeWatch::Change> changes = program.shapes.standing();
    // The auctions that would fail come first: they say what the user has to act on.
    QString text;
    if (lines.size() == 1)
        text = QStringLiteral("警告: ") + lines.first();
    else if (!lines.isEmpty())
        text = QStringLiteral("警告: %1件のオークションが入札できない見込みです（%2 ほか）")
                   .arg(lines.size())
                   .arg(lines.first());
    else if (!changes.isEmpty())
        text = QStringLiteral("警告: サイトのページが変わりました（")
            + ReadinessWords::siteChange(changes.first().pageType, changes.first().marker) + QStringLiteral("）");
    program.access.setStanding(m_main.lmb(), text);
}

int BidReadiness::auctionsWatched() const
{
    auto list = m_main.auctionList();
    int watched = 0;
    for (int index = 0; list && index < list->listCount(); ++index) {
        const RowCells row(*list, index);
        const QString state = row.text(C::State);
        if (!row.text(C::Title).isEmpty() && state != S::Ended && state != S::Won)
            ++watched;
    }
    return watched;
}

void BidReadiness::registered(const QString& auctionId)
{
    ProgramContext& program = m_main.program();
    program.checks.forget(auctionId);
    auto list = m_main.auctionList();
    const int index = list ? list->searchIndex(Value(C::AuctionId), Value(auctionId)) : -1;
    if (index < 0)
        return;
    RowCells row(*list, index);
    // A changed registration is judged afresh: what was told of the old one is told again if it holds.
    program.warnings.clear(auctionId);
    if (row.get(C::Limit).toCurrency() <= Currency())
        warn(row, QStringLiteral("noLimit"), ReadinessWords::noLimit(), false);
    else
        settle(row, QString());
    showStanding();
}

void BidReadiness::removed(const QString& auctionId)
{
    ProgramContext& program = m_main.program();
    program.checks.forget(auctionId);
    if (program.warnings.of(auctionId)) {
        program.warnings.clear(auctionId);
        showStanding();
    }
}

void BidReadiness::signInFailed()
{
    auto list = m_main.auctionList();
    const qint64 now = Clock::now().toMSecsSinceEpoch();
    for (int index = 0; list && index < list->listCount(); ++index) {
        RowCells row(*list, index);
        AuctionRules::RowFacts facts;
        facts.state = row.text(C::State);
        Countdown::readFacts(row, facts);
        const qint64 moment = facts.endMs - qint64(facts.leadSeconds) * 1000;
        if (meantToBid(facts) && moment > now && moment - now <= SignInWarningMs)
            warn(row, QStringLiteral("signInFailed"), ReadinessWords::signInFailed());
    }
    m_main.sendMessage(MainMessages::AuctionListChanged);
}

void BidReadiness::signedIn()
{
    // What only the session explained is checked again on the new one.
    ProgramContext& program = m_main.program();
    auto list = m_main.auctionList();
    for (int index = 0; list && index < list->listCount(); ++index) {
        RowCells row(*list, index);
        const QString id = row.text(C::AuctionId);
        const auto standing = program.warnings.of(id);
        if (standing
            && (standing->cause.startsWith(u"signInFailed")
                || standing->cause.startsWith(BidPathCheck::keyword(V::SignedOut) + u'|'))) {
            settle(row, QString());
            program.checks.forget(id);
        }
    }
}

} // namespace velmoro
