#include "Countdown.h"

#include "auction/AuctionSession.h"
#include "common/Clock.h"
#include "engine/GroupCounts.h"
#include "engine/MainArea.h"
#include "engine/ProgramContext.h"
#include "engine/RowCells.h"
#include "engine/SnipeWatch.h"
#include "engine/queues/BidRequest.h"
#include "engine/readiness/BidReadiness.h"
#include "framework/LogicManagerBridge.h"
#include "keywords/Areas.h"
#include "keywords/AuctionListColumns.h"
#include "keywords/MainKeywords.h"
#include "keywords/PanelKeywords.h"
#include "keywords/QueueKeywords.h"
#include "keywords/SettingsKeys.h"
#include "liststore/AuctionColumns.h"
#include "rules/AuctionRules.h"

#include <utility>

namespace velmoro {

namespace C = AuctionColumns;
namespace S = AuctionRules::State;

Countdown::Countdown(MainArea& main)
    : m_main(main)
{
}

void Countdown::pushFetch(const QString& auctionId)
{
    const QString queue = Areas::FetchQueue;
    m_main.windowData(queue, QueueKeys::FetchPush, Value(auctionId));
}

void Countdown::sendState(const QString& auctionId, const QString& state)
{
    for (const QString& window : {Areas::MainPanel, Areas::Grouping})
        m_main.windowData(window, PanelKeys::RowState, Value(state), auctionId);
}

void Countdown::tick()
{
    auto list = m_main.auctionList();
    if (!list)
        return;
    const QDateTime clockNow = Clock::now();
    const TickClock tick{clockNow, AuctionRules::TickTime(clockNow), m_main.text(MainKeys::LoginId)};
    noteSleepGap(clockNow);
    flushPendingLog();
    GroupCounts groups(m_main);
    bool bidDueSoon = false;
    for (int index = 0; index < list->listCount(); ++index) {
        RowCells row(*list, index);
        bidDueSoon = tickRow(row, tick, groups) || bidDueSoon;
    }
    keepAwake(bidDueSoon);
}

void Countdown::noteSleepGap(const QDateTime& clockNow)
{
    const qint64 gap = m_main.program().watch.noteTick(clockNow, m_main.program().countdownSeconds);
    if (gap > 0)
        m_main.log(MainArea::now()
                   + QStringLiteral(" 前回のカウントダウンから%1秒空きました。パソコンがスリープしていたか、"
                                    "Velmoroが止まっていた可能性があります。")
                         .arg(gap));
}

void Countdown::flushPendingLog()
{
    for (const QString& line : std::exchange(m_main.program().pendingLog, {}))
        m_main.log(line);
}

bool Countdown::tickRow(RowCells& row, const TickClock& tick, GroupCounts& groups)
{
    AuctionRules::RowFacts facts;
    facts.state = row.text(C::State);
    // Rows waiting for the site or ended have nothing to decide: spare them the cell reads.
    if (AuctionRules::isSettledForTick(facts.state))
        return facts.state == S::Bidding && watchBidInFlight(row, tick.clockNow);
    const QString id = row.text(C::AuctionId);
    readFacts(row, facts);
    // A fetch that failed is tried again only after its pause.
    if (facts.state.isEmpty() && !m_main.program().watch.mayFetch(id, tick.clockNow))
        return false;
    const auto action
        = AuctionRules::decideTick(facts, tick.now, tick.loginId, [&] { return groups.isFull(facts.group, id); });
    if (action.kind != AuctionRules::TickAction::Bid)
        noteMissedMoment(facts, id, tick.now, tick.clockNow);
    const bool dueSoon = action.kind == AuctionRules::TickAction::Bid || bidDueWithinGuard(facts, tick.now);
    applyAction(action, row, facts, id, tick, groups);
    BidReadiness(m_main).afterTick(row, facts, tick.now);
    return dueSoon;
}

bool Countdown::watchBidInFlight(const RowCells& row, const QDateTime& clockNow)
{
    const QString id = row.text(C::AuctionId);
    if (m_main.program().watch.takeResultRefetch(id, clockNow))
        pushFetch(id);
    return true;
}

bool Countdown::bidDueWithinGuard(const AuctionRules::RowFacts& row, const AuctionRules::TickTime& now)
{
    return meansToBid(row) && row.endMs > now.nowMs()
        && row.endMs <= now.momentMs(row.leadSeconds + ProgramContext::SleepGuardSeconds);
}

void Countdown::applyAction(const AuctionRules::TickAction& action,
                            RowCells& row,
                            AuctionRules::RowFacts& facts,
                            const QString& auctionId,
                            const TickClock& tick,
                            GroupCounts& groups)
{
    using A = AuctionRules::TickAction;
    switch (action.kind) {
    case A::Skip:
    case A::ChangeState:
        if (action.kind == A::ChangeState)
            changeState(row, facts, auctionId, action.newState, groups);
        // The last fetch before the moment takes the bid path's last check along.
        if (prefetchBeforeMoment(facts, auctionId, tick.now))
            BidReadiness(m_main).beforeMoment(row, facts);
        planBid(facts, auctionId, tick.now);
        break;
    case A::FirstFetch:
        row.set(C::State, Value(S::AwaitingFetch));
        pushFetch(auctionId);
        break;
    case A::Refetch:
        if (action.logGroupLimit)
            m_main.log(MainArea::now() + u' ' + auctionId
                       + QStringLiteral(" > グルーピングによる制限の為、入札へはいきません。"));
        row.set(C::State, Value(S::AwaitingFetch));
        sendState(auctionId, S::AwaitingFetch);
        pushFetch(auctionId);
        break;
    case A::MarkUnneeded:
        row.set(C::State, Value(S::Unneeded));
        sendState(auctionId, S::Unneeded);
        break;
    case A::Bid:
        // Its moment has passed (the program was busy or asleep, or the auction was registered
        // late): it goes at once.
        startBid(row, facts, auctionId, groups, tick.loginId);
        break;
    }
}

void Countdown::changeState(
    RowCells& row, AuctionRules::RowFacts& facts, const QString& auctionId, const QString& state, GroupCounts& groups)
{
    row.set(C::State, Value(state));
    sendState(auctionId, state);
    if (state == S::Leading && !facts.group.isEmpty())
        groups.notePlaceTaken(facts.group, auctionId);
    facts.state = state;
}

void Countdown::readFacts(const RowCells& row, AuctionRules::RowFacts& facts)
{
    facts.endMs = row.text(C::EndInstant).toLongLong();
    facts.limit = row.get(C::Limit).toCurrency();
    facts.leadSeconds = row.get(C::LeadSeconds).toLong();
    facts.remainingSeconds = row.get(C::RemainingSeconds).toLong();
    facts.bidFlag = row.get(C::BidFlag).toLong();
    facts.group = row.text(C::Group);
    facts.price = row.get(C::Price).toCurrency();
    facts.bidders = row.text(C::HighestBidders);
}

void Countdown::startBid(RowCells& row,
                         const AuctionRules::RowFacts& facts,
                         const QString& auctionId,
                         GroupCounts& groups,
                         const QString& loginId)
{
    m_main.program().bidStarts.remove(auctionId);
    row.set(C::State, Value(S::Bidding));
    row.set(C::BidFlag, Value::integer(1));
    sendState(auctionId, S::Bidding);
    if (!facts.group.isEmpty())
        groups.notePlaceTaken(facts.group, auctionId);
    // The bidder sends its confirmation to arrive at the moment (at once when it has passed).
    m_main.program().session.noteBidMoment(auctionId, facts.endMs - qint64(facts.leadSeconds) * 1000, facts.endMs);
    const BidRequest request{auctionId,
                             facts.limit,
                             static_cast<qint16>(row.get(C::Quantity).toLong()),
                             loginId,
                             m_main.text(MainKeys::Password),
                             row.text(C::Method)};
    const QString queue = Areas::BidQueue;
    m_main.windowData(queue, QueueKeys::BidPush, Value(request.toText()));
}

qint64 Countdown::bidStartMs(qint64 momentMs, const RoundTripEstimate& roundTrip)
{
    // The item page and the bid form go first, each a round trip, then the confirmation leaves a
    // one-way time before the moment; a third round trip and PrepareMs spare the slack.
    return momentMs - roundTrip.oneWayMs() - 3 * roundTrip.roundTripMs() - PrepareMs;
}

void Countdown::planBid(const AuctionRules::RowFacts& row, const QString& auctionId, const AuctionRules::TickTime& now)
{
    if (row.state != S::Waiting || !meansToBid(row) || row.remainingSeconds <= 0)
        return;
    const qint64 moment = row.endMs - qint64(row.leadSeconds) * 1000;
    if (moment <= now.nowMs() || moment > now.momentMs(SnipeWatch::PrefetchSeconds))
        return;
    ProgramContext& program = m_main.program();
    program.session.noteBidMoment(auctionId, moment, row.endMs);
    // Started by the tick, the bid would go up to a tick late: one that is to start before the next
    // tick gets a timer of its own.
    const qint64 start = bidStartMs(moment, program.session.roundTrip());
    if (start > now.momentMs(std::max(1, program.countdownSeconds)))
        return;
    // Armed already, unless its instant has passed without it: then once more, to go at once.
    if (const auto armed = program.bidStarts.constFind(auctionId);
        armed != program.bidStarts.cend() && *armed == start && start > now.nowMs())
        return;
    program.bidStarts.insert(auctionId, start);
    m_main.lmb().postMessageIn(static_cast<int>(std::max<qint64>(0, start - now.nowMs())), BidTimeMessage);
}

void Countdown::startDueBids()
{
    ProgramContext& program = m_main.program();
    auto list = m_main.auctionList();
    if (!list || program.bidStarts.isEmpty())
        return;
    const qint64 nowMs = Clock::now().toMSecsSinceEpoch();
    // Which timers have come, first: starting a bid lets events run, and a tick among them re-arms.
    QStringList due;
    for (auto it = program.bidStarts.begin(); it != program.bidStarts.end();) {
        const int index = list->searchIndex(Value(C::AuctionId), Value(it.key()));
        if (index < 0) {
            it = program.bidStarts.erase(it);
            continue;
        }
        AuctionRules::RowFacts facts;
        readFacts(RowCells(*list, index), facts);
        // The row as it is now says when: its end may have moved since the timer was set.
        const qint64 start = bidStartMs(facts.endMs - qint64(facts.leadSeconds) * 1000, program.session.roundTrip());
        if (start <= nowMs + 2) {
            due << it.key();
            it = program.bidStarts.erase(it);
        } else if (start != *it) {
            it = program.bidStarts.erase(it); // stale: the tick plans it again
        } else {
            ++it; // not yet by the installed clock: the tick bids at the moment
        }
    }
    const QString loginId = m_main.text(MainKeys::LoginId);
    GroupCounts groups(m_main);
    for (const QString& id : due) {
        const int index = list->searchIndex(Value(C::AuctionId), Value(id));
        if (index < 0)
            continue;
        RowCells row(*list, index);
        AuctionRules::RowFacts facts;
        facts.state = row.text(C::State);
        if (AuctionRules::isSettledForTick(facts.state))
            continue;
        readFacts(row, facts);
        // The tick's rules, as at the moment the bid is for.
        const qint64 moment = facts.endMs - qint64(facts.leadSeconds) * 1000;
        const AuctionRules::TickTime at(QDateTime::fromMSecsSinceEpoch(std::max(nowMs, moment)));
        const auto action
            = AuctionRules::decideTick(facts, at, loginId, [&] { return groups.isFull(facts.group, id); });
        if (action.kind == AuctionRules::TickAction::Bid)
            startBid(row, facts, id, groups, loginId);
    }
}

void Countdown::keepAwake(bool bidDueSoon)
{
    // A sleeping machine misses its bids: hold the desktop's sleep lock while one is due or in flight.
    ProgramContext& program = m_main.program();
    program.bidDueSoon = bidDueSoon;
    if (bidDueSoon && !program.sleepInhibitor) {
        SleepInhibitor::LogFunction log
            = [&program](const QString& line) { program.pendingLog << MainArea::now() + u' ' + line; };
        program.sleepInhibitor = program.makeSleepInhibitor ? program.makeSleepInhibitor(std::move(log))
                                                            : std::make_unique<SleepInhibitor>(std::move(log));
    }
    if (program.sleepInhibitor)
        program.sleepInhibitor->setNeeded(bidDueSoon, QStringLiteral("入札時刻が近いオークションがあります"));
}

bool Countdown::meansToBid(const AuctionRules::RowFacts& row)
{
    return row.limit > Currency() && row.bidFlag == 0 && row.endMs != 0;
}

void Countdown::noteMissedMoment(const AuctionRules::RowFacts& row,
                                 const QString& auctionId,
                                 const AuctionRules::TickTime& now,
                                 const QDateTime& clockNow)
{
    if (!meansToBid(row) || row.endMs > now.momentMs(row.leadSeconds))
        return;
    SnipeWatch& watch = m_main.program().watch;
    // The moment has come and this tick does not bid: remember why, to tell it once the auction ends.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(row.endMs - qint64(row.leadSeconds) * 1000);
    if (const auto missed = watch.missAt(moment); missed != SnipeWatch::Miss::None && moment < clockNow)
        watch.noteMiss(auctionId, missed);
    else if (row.state == S::PriceOver)
        watch.noteMiss(auctionId, SnipeWatch::Miss::PriceOver);
    else if (row.state == S::Unneeded)
        watch.noteMiss(auctionId, SnipeWatch::Miss::GroupFull);
    else if (row.state.isEmpty())
        watch.noteMiss(auctionId, SnipeWatch::Miss::FetchFailed);
}

bool Countdown::prefetchBeforeMoment(const AuctionRules::RowFacts& row,
                                     const QString& auctionId,
                                     const AuctionRules::TickTime& now)
{
    // Fetched once more shortly before its moment, an auction that others extended moves its moment to
    // the new end. Too close to the moment the bid goes first: the fetch would only compete with it.
    if (row.state != S::Waiting || !meansToBid(row)
        || row.endMs > now.momentMs(row.leadSeconds + SnipeWatch::PrefetchSeconds)
        || row.endMs <= now.momentMs(row.leadSeconds + SnipeWatch::PrefetchLatestSeconds))
        return false;
    if (m_main.program().watch.takePrefetch(auctionId, row.endMs)) {
        // This fetch also pins the end to a tenth of a second.
        m_main.program().session.requestFineEnd(auctionId, row.leadSeconds);
        pushFetch(auctionId);
        return true;
    }
    return false;
}

void Countdown::applyLatestInfo(const QString& text)
{
    const AuctionRules::LatestInfo info = AuctionRules::readLatestInfo(text);
    SnipeWatch& watch = m_main.program().watch;
    auto list = m_main.auctionList();
    const int index = list ? list->searchIndex(Value(C::AuctionId), Value(info.auctionId)) : -1;
    {
        std::optional<RowCells> row;
        if (index >= 0)
            row.emplace(*list, index);
        BidReadiness(m_main).afterFetch(row ? &*row : nullptr, info);
    }
    if (info.title.isEmpty()) {
        // The page could not be read (the error is logged already). A row waiting for it is fetched
        // again after a pause instead of waiting for ever; a row that keeps its state bids as before.
        watch.noteFetchFailed(info.auctionId, Clock::now());
        if (index >= 0) {
            RowCells row(*list, index);
            if (row.text(C::State) == S::AwaitingFetch) {
                row.set(C::State, Value(QString()));
                sendState(info.auctionId, QString());
            }
        }
        return;
    }
    watch.noteFetched(info.auctionId);
    if (index >= 0) {
        RowCells row(*list, index);
        const QString loginId = m_main.text(MainKeys::LoginId);
        const QString before = row.text(C::State);
        QString state;
        if (info.remainingSeconds != 0) {
            state = AuctionRules::priceState(info.price, row.get(C::Limit).toCurrency(), info.bidders, loginId);
        } else if (AuctionRules::isOwnBidder(info.bidders, loginId)) {
            state = S::Won;
            const QString group = row.text(C::Group);
            if (!group.isEmpty() && !group.endsWith(u'*')) {
                GroupCounts groups(m_main);
                groups.setWonCount(group, groups.wonCount(group) + 1);
                row.set(C::Group, Value(QString(group + u'*')));
                m_main.writeSetting(SettingsKeys::GroupingSection, info.auctionId, group + u'*');
            }
        } else {
            state = S::Ended;
        }
        const QString missReason
            = state == S::Ended ? explainMissedBid(row, info.auctionId, info.pageEndTime) : QString();
        notifyOutcome(row, before, state, info.title, missReason);
        row.set(C::State, Value(state));
        if (row.text(C::Method) == BidMethods::Stepwise
            && AuctionRules::endMovedToLaterMinute(row.text(C::EndInstant).toLongLong(), info.computedEndMs))
            row.set(C::BidFlag, Value::integer(0));
        row.set(C::Title, Value(info.title));
        row.set(C::RemainingSeconds, Value(info.remainingSeconds));
        const bool ended = state == S::Ended || state == S::Won;
        row.set(C::EndTime, Value(ended ? info.pageEndTime : info.computedEndTime));
        row.set(C::EndInstant, Value(info.computedEndMs > 0 ? QString::number(info.computedEndMs) : QString()));
        row.set(C::Price, Value(info.price));
        row.set(C::PriceText, Value(AuctionRules::formatYen(info.price)));
        row.set(C::HighestBidders, Value(info.bidders));
        row.set(C::AutoExtension, Value(info.autoExtension));
        row.set(C::Reserve, Value(info.reserve));
        row.set(C::BidUnit, Value(info.bidUnit));
        row.set(C::BidUnitText, Value(AuctionRules::formatYen(info.bidUnit)));
        row.set(C::Seller, Value(info.seller));
        row.set(C::Offered, Value::integer(info.offered));
        row.set(C::BidCount, Value::integer(info.bidCount));
        row.set(C::StartPrice, Value(info.startPrice));
        row.set(C::StartPriceText, Value(AuctionRules::formatYen(info.startPrice)));
    }
    m_main.sendMessage(MainMessages::AuctionListChanged);
}

void Countdown::notifyOutcome(
    const RowCells& row, const QString& before, const QString& state, const QString& title, const QString& missReason)
{
    // A row loaded at the start has no end yet: what ended before this run is in the log, not news.
    if (before == state || row.text(C::EndInstant).isEmpty())
        return;
    const QString id = row.text(C::AuctionId);
    DesktopNotices& notices = m_main.program().notices;
    if (state == S::Won && before != S::Ended) {
        m_main.notify(DesktopNotices::won(id, title));
    } else if (state == S::Ended && before != S::Won) {
        if (row.get(C::Limit).toCurrency() > Currency())
            m_main.notify(notices.endedWithoutBid(id, title, missReason, row.get(C::BidFlag).toLong() != 0));
    } else if (state == S::PriceOver && row.text(C::Method) == BidMethods::Stepwise
               && (before == S::Waiting || before == S::Leading || before == S::Bidding)) {
        m_main.notify(notices.stepPassedLimit(id, title));
    }
}

QString Countdown::explainMissedBid(const RowCells& row, const QString& auctionId, const QString& pageEndTime)
{
    if (row.get(C::Limit).toCurrency() <= Currency() || row.get(C::BidFlag).toLong() != 0)
        return QString();
    // Found ended without a bid handed over: one line says why.
    const QDateTime end = QDateTime::fromString(pageEndTime, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    const QDateTime moment = end.isValid() ? end.addSecs(-row.get(C::LeadSeconds).toLong()) : Clock::now();
    const auto reason = m_main.program().watch.takeMissExplanation(auctionId, moment);
    // A full group is told when the auction passes its end ("グルーピングによる制限…").
    if (reason == SnipeWatch::Miss::None || reason == SnipeWatch::Miss::GroupFull)
        return QString();
    const QString told = SnipeWatch::missText(reason) + u'。';
    m_main.log(MainArea::now() + u' ' + auctionId + QStringLiteral(" > 入札しませんでした: ") + told);
    return told;
}

void Countdown::applyBidResult(const QString& text)
{
    const auto outcome = AuctionRules::readBidOutcome(text);
    if (!outcome)
        return;
    m_main.log(MainArea::now() + u' ' + outcome->auctionId + QStringLiteral(" > 入札価格(")
               + AuctionRules::formatYen(outcome->price) + QStringLiteral("円)、 入札個数(")
               + QString::number(outcome->quantity) + QStringLiteral(") ") + outcome->text);
    m_main.program().watch.noteBidAnswered(outcome->auctionId);
    if (auto list = m_main.auctionList()) {
        const int index = list->searchIndex(Value(C::AuctionId), Value(outcome->auctionId));
        if (index >= 0) {
            const RowCells row(*list, index);
            m_main.notify(m_main.program().notices.bidAnswered(
                outcome->auctionId, row.text(C::Title), row.text(C::Method), outcome->text));
        }
    }
    pushFetch(outcome->auctionId);
}

void Countdown::requestLatest()
{
    pushFetch(m_main.text(C::AuctionId));
}

void Countdown::requestAllLatest()
{
    auto list = m_main.auctionList();
    if (!list)
        return;
    RowsetDocument copy;
    copy.setValueXML(list->getResultValueXML());
    for (int index = 0; index < copy.listCount(); ++index) {
        const RowCells row(copy, index);
        const QString state = row.text(C::State);
        if (state == S::Waiting || state == S::PriceOver)
            pushFetch(row.text(C::AuctionId));
    }
}

} // namespace velmoro
