// The snipe timeline in real time, through the real queue windows against the simulator on 127.0.0.1:
//  1. from the countdown tick that decides to bid to the bid arriving at the site, over 50 bids one
//     second apart: p50 and p99;
//  2. with 1,000 registered auctions, 20 of them ending in the same minute (pairs in the same second):
//     each bid's lateness against its chosen moment (end less the chosen seconds);
//  3. against sites that round the remaining time down or up, end auctions at .0, .3 or .7 of a
//     second and delay every request and answer by 0, 50 or 150 ms: the arrival of each bid's
//     confirmation at the site less its chosen moment, 10 bids each: min, median and max;
//  4. as 3, on item pages that show the end to the minute only: 10 bids before the site's rounding is
//     known, then one auction whose two candidate ends fall in different minutes teaches it, then 10
//     bids after;
//  5. ten auctions ending at the same instant, the end's seconds shown and the site's rounding known,
//     0, 50 or 150 ms each way: each confirmation's arrival less its chosen moment, then the same with
//     one auction's item page trickling from a few seconds before the moment (the nine others, and
//     what became of the slow one); over the phase, when the bidder handed each confirmation over
//     against the instant it waited for: p50 and p99.
//   bench_snipe [1|2|3|4|5 [one-way ms ...]]   (1 and 2 when no phase is named; 3 to 5 with all three
//   delays unless some are named)
#include "BenchProgram.h"
#include "support/SimulatedSite.h"
#include "support/TempDir.h"

#include "auction/BidTexts.h"
#include "auction/SiteRounding.h"
#include "common/Clock.h"
#include "common/CountdownTimer.h"
#include "common/IniFile.h"
#include "common/TextCodec.h"
#include "common/TextEncryption.h"
#include "liststore/RowsetDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <map>

using namespace velmoro;

namespace {

QTextStream out(stdout);
constexpr int LeadSeconds = 15;

QString auctionId(int index)
{
    return QStringLiteral("t%1").arg(100000000 + index);
}

sitesim::Scenario scenario(int auctions)
{
    sitesim::Scenario s;
    s.name = QStringLiteral("snipe-timeline");
    s.accounts.append(sitesim::AccountSpec{QStringLiteral("alice"), QStringLiteral("secret")});
    for (int i = 0; i < auctions; ++i) {
        sitesim::AuctionSpec a;
        a.id = auctionId(i);
        a.title = QStringLiteral("タイムライン %1").arg(i);
        a.endsIn = 86400;
        a.autoExtend = false; // the moments stay where the benchmark put them
        s.auctions.append(a);
    }
    return s;
}

void writeSettings(const QString& path, const test::SimulatedSite& site, int registrations)
{
    QString text = QStringLiteral("[Application Setting]\r\nProxy=%1\r\nLoginID=alice\r\nEncodedPasswd=%2\r\n")
                       .arg(site.proxy(), TextEncryption::encodePassword(QStringLiteral("secret")));
    text += QStringLiteral("[AuctionID]\r\n");
    for (int i = 0; i < registrations; ++i)
        text += QStringLiteral("%1=5000,%2,1,一発,\r\n").arg(auctionId(i)).arg(LeadSeconds);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(TextCodec::toCp932(text)) < 0)
        qFatal("cannot write the settings file");
}

QDateTime wholeSecondAfter(const QDateTime& when)
{
    return when.addMSecs(1000 - when.time().msec());
}

// Runs the countdown with the main window's timer, once a second on the second, until done says so;
// notes for each watched auction the wall-clock time of the tick that turned it "入札中". Only the
// watched rows are looked at, so that the bench's own bookkeeping does not hold the bids back.
std::map<QString, QDateTime>
runCountdown(BenchProgram& program, const QStringList& watched, const std::function<bool()>& done, int maxSeconds)
{
    std::map<QString, QDateTime> decided;
    CountdownTimer countdown([&] {
        const QDateTime tickTime = QDateTime::currentDateTime();
        program.tick();
        auto list = program.auctionList();
        for (const QString& id : watched) {
            const int row = list ? list->searchIndex(Value(QStringLiteral("オークションID")), Value(id)) : -1;
            if (row >= 0 && !decided.count(id) && program.cell(row, QStringLiteral("状態")) == u"入札中")
                decided[id] = tickTime;
        }
    });
    countdown.start(1);
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < maxSeconds * 1000LL) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    countdown.stop();
    // Exchanges under way end before the caller takes the site down: one answered after that would
    // resume into a session that is gone.
    program.session().closeDown();
    timer.restart();
    while ((program.siteBusy() || program.session().workUnderWay() > 0) && timer.elapsed() < 30'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return decided;
}

QList<sitesim::BidRecord> ownBids(test::SimulatedSite& site, const QString& id)
{
    QList<sitesim::BidRecord> own;
    for (const auto& bid : site.simulator().state().house.auction(id)->history()) {
        if (!bid.rival)
            own << bid;
    }
    return own;
}

bool allBid(test::SimulatedSite& site, const QStringList& ids)
{
    return std::all_of(ids.cbegin(), ids.cend(), [&](const QString& id) { return !ownBids(site, id).isEmpty(); });
}

double percentile(std::vector<qint64> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * double(values.size() - 1) + 0.5));
    return double(values[index]);
}

void decisionToArrival(const SystemClock& clock)
{
    constexpr int Bids = 50;
    test::SimulatedSite site(clock, scenario(Bids));
    test::TempDir folder;
    const QString settings = folder.file(QStringLiteral("velmoro.ini"));
    writeSettings(settings, site, Bids);
    // One moment a second, the first after every auction has been fetched once.
    const QDateTime first = wholeSecondAfter(QDateTime::currentDateTime()).addSecs(LeadSeconds + 12);
    for (int i = 0; i < Bids; ++i)
        site.simulator().state().house.auction(auctionId(i))->setEnd(first.addSecs(i));
    BenchProgram program(site.session(), settings, true);
    program.start();
    QStringList all;
    for (int i = 0; i < Bids; ++i)
        all << auctionId(i);
    const auto decided = runCountdown(
        program, all, [&] { return ownBids(site, all.back()).size() == 1; }, 120);
    std::vector<qint64> latencies;
    for (const auto& [id, tick] : decided) {
        const auto bids = ownBids(site, id);
        if (!bids.isEmpty())
            latencies.push_back(tick.msecsTo(bids.front().at));
    }
    if (latencies.size() != Bids) {
        out << "only " << latencies.size() << " of " << Bids << " bids arrived\n";
        return;
    }
    out << QStringLiteral("decision to bid at the site, %1 bids: p50 %2 ms, p99 %3 ms, max %4 ms\n")
               .arg(Bids)
               .arg(percentile(latencies, 0.5))
               .arg(percentile(latencies, 0.99))
               .arg(*std::max_element(latencies.begin(), latencies.end()));
    out.flush();
}

void crowdedMinute(const SystemClock& clock)
{
    constexpr int Registered = 1000;
    constexpr int Crowd = 20;
    test::SimulatedSite site(clock, scenario(Registered));
    test::TempDir folder;
    const QString settings = folder.file(QStringLiteral("velmoro.ini"));
    writeSettings(settings, site, Registered);
    // The first fetch of 1,000 auctions takes about 100 s (one fetch every 100 ms); the crowded minute
    // comes after it. Pairs end in the same second.
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime minute = now.addSecs(180);
    minute = QDateTime(minute.date(), QTime(minute.time().hour(), minute.time().minute()));
    QStringList crowd;
    for (int i = 0; i < Crowd; ++i) {
        const QString id = auctionId(i * 50);
        site.simulator().state().house.auction(id)->setEnd(minute.addSecs(LeadSeconds + (i / 2) * 4));
        crowd << id;
    }
    BenchProgram program(site.session(), settings, true);
    program.start();
    runCountdown(
        program, crowd, [&] { return allBid(site, crowd); }, 400);
    std::vector<qint64> lateness;
    for (const QString& id : crowd) {
        const auto bids = ownBids(site, id);
        if (bids.isEmpty())
            continue;
        const QDateTime moment = site.simulator().state().house.auction(id)->end().addSecs(-LeadSeconds);
        lateness.push_back(moment.msecsTo(bids.front().at));
    }
    if (lateness.size() != Crowd) {
        out << "only " << lateness.size() << " of " << Crowd << " bids arrived\n";
        return;
    }
    out << QStringLiteral("%1 of %2 auctions in one minute: lateness after the chosen moment min %3 ms, median %4 "
                          "ms, max %5 ms\n")
               .arg(Crowd)
               .arg(Registered)
               .arg(*std::min_element(lateness.begin(), lateness.end()))
               .arg(percentile(lateness, 0.5))
               .arg(*std::max_element(lateness.begin(), lateness.end()));
    out.flush();
}

struct ArrivalSite
{
    bool roundsUp;
    int fractionMs;
    int oneWayMs;
};

// The site of the arrival tables: its rounding of the time left, whether item pages show the end's
// seconds, and the delay each way.
sitesim::Scenario timedScenario(int auctions, const ArrivalSite& timing, bool endSeconds)
{
    sitesim::Scenario spec = scenario(auctions);
    spec.timing.rounding = timing.roundsUp ? sitesim::RemainingRounding::Up : sitesim::RemainingRounding::Down;
    spec.timing.endSeconds = endSeconds;
    spec.timing.oneWayDelayMs = timing.oneWayMs;
    return spec;
}

// Each bid's arrival at the site less its chosen moment, for the auctions that got a bid.
std::vector<qint64> arrivals(test::SimulatedSite& site, const QStringList& ids)
{
    std::vector<qint64> arrival;
    for (const QString& id : ids) {
        const auto bids = ownBids(site, id);
        if (bids.isEmpty())
            continue;
        const QDateTime moment = site.simulator().state().house.auction(id)->end().addSecs(-LeadSeconds);
        arrival.push_back(moment.msecsTo(bids.front().at));
    }
    return arrival;
}

// " min | median | max |" of values that are not empty.
QString figures(const std::vector<qint64>& values)
{
    return QStringLiteral(" %1 | %2 | %3 |")
        .arg(*std::min_element(values.begin(), values.end()), 5)
        .arg(percentile(values, 0.5), 5)
        .arg(*std::max_element(values.begin(), values.end()), 5);
}

void printRow(const ArrivalSite& timing, const QString& extra, const std::vector<qint64>& arrival, int expected)
{
    out << QStringLiteral("| %1 | .%2 | %3 ms |%4")
               .arg(timing.roundsUp ? QStringLiteral("up  ") : QStringLiteral("down"))
               .arg(timing.fractionMs / 100)
               .arg(timing.oneWayMs, 3)
               .arg(extra);
    if (arrival.size() != size_t(expected)) {
        out << " only " << arrival.size() << " of " << expected << " bids arrived |\n";
        out.flush();
        return;
    }
    out << figures(arrival) << "\n";
    out.flush();
}

void arrivalAtTheMoment(const SystemClock& clock, const ArrivalSite& timing)
{
    constexpr int Bids = 10;
    // Far enough apart that the fetch pinning each end is done before the moment; the first after
    // every auction has been fetched once.
    constexpr int FirstMomentSeconds = 25;
    constexpr int SpacingSeconds = 6;
    test::SimulatedSite site(clock, timedScenario(Bids, timing, true));
    test::TempDir folder;
    const QString settings = folder.file(QStringLiteral("velmoro.ini"));
    writeSettings(settings, site, Bids);
    const QDateTime first = wholeSecondAfter(QDateTime::currentDateTime()).addSecs(FirstMomentSeconds);
    QStringList ids;
    for (int i = 0; i < Bids; ++i) {
        ids << auctionId(i);
        site.simulator()
            .state()
            .house.auction(ids.back())
            ->setEnd(first.addSecs(LeadSeconds + i * SpacingSeconds).addMSecs(timing.fractionMs));
    }
    BenchProgram program(site.session(), settings, true);
    program.start();
    runCountdown(
        program, ids, [&] { return allBid(site, ids); }, FirstMomentSeconds + Bids * SpacingSeconds + 30);
    printRow(timing, QString(), arrivals(site, ids), Bids);
}

void arrivalTable(const SystemClock& clock, const QList<int>& oneWayDelays)
{
    out << "arrival of the confirmation at the site less the chosen moment (ms), 10 bids each\n"
           "| rounding | end fraction | one way | min | median | max |\n|---|---|---|---|---|---|\n";
    out.flush();
    for (const int delay : oneWayDelays) {
        for (const bool up : {false, true}) {
            for (const int fraction : {0, 300, 700})
                arrivalAtTheMoment(clock, {up, fraction, delay});
        }
    }
}

void arrivalOnMinutePages(const SystemClock& clock, const ArrivalSite& timing)
{
    constexpr int Bids = 10;
    constexpr int FirstMomentSeconds = 25;
    constexpr int SpacingSeconds = 6;
    constexpr int PrefetchSeconds = 60; // the countdown pins an end this long before its moment
    test::SimulatedSite site(clock, timedScenario(2 * Bids + 1, timing, false));
    test::TempDir folder;
    const QString settings = folder.file(QStringLiteral("velmoro.ini"));
    writeSettings(settings, site, 2 * Bids + 1);
    const auto setEnd = [&](int index, const QDateTime& end) {
        const QString id = auctionId(index);
        site.simulator().state().house.auction(id)->setEnd(end);
        return id;
    };
    // The lesson: an auction that ends half a second after a whole minute (rounding down) or before one
    // (up), so that its other candidate end lies in the next or the previous minute.
    const QDateTime start = wholeSecondAfter(QDateTime::currentDateTime());
    QDateTime minute = start.addSecs(FirstMomentSeconds + 2 + PrefetchSeconds + LeadSeconds + 60);
    minute = QDateTime(minute.date(), QTime(minute.time().hour(), minute.time().minute()));
    const QDateTime lesson = minute.addMSecs(timing.roundsUp ? -500 : 500);
    // The tick that pins the lesson's end, and so learns the rounding.
    const QDateTime learning = wholeSecondAfter(lesson.addSecs(-LeadSeconds - PrefetchSeconds).addMSecs(-1));
    // Before: every end pinned before that tick, the first bid done before it and the next not yet
    // begun (a pinning fetch that begins during a bid gives way to it). None ends in the seconds that
    // would teach the rounding (:00 for down, :59 for up): either rounding fits the minute shown.
    QStringList before;
    const QDateTime firstBefore = learning.addSecs(-2 + LeadSeconds);
    for (int i = 0; i < Bids; ++i)
        before << setEnd(i, firstBefore.addSecs(i * SpacingSeconds).addMSecs(timing.fractionMs));
    const QString teacher = setEnd(Bids, lesson);
    // After: pinned once the lesson is learnt.
    QStringList after;
    const QDateTime firstAfter = wholeSecondAfter(lesson).addSecs(10);
    for (int i = 0; i < Bids; ++i)
        after << setEnd(Bids + 1 + i, firstAfter.addSecs(i * SpacingSeconds).addMSecs(timing.fractionMs));

    BenchProgram program(site.session(), settings, true);
    program.start();
    const QStringList all = before + QStringList{teacher} + after;
    runCountdown(
        program,
        all,
        [&] { return allBid(site, all); },
        int(QDateTime::currentDateTime().secsTo(firstAfter)) + Bids * SpacingSeconds + 30);
    const QString learnt = IniFile::getIniValue(SiteRounding::Section, QStringLiteral("auctions.example"), settings);
    printRow(timing, QStringLiteral(" not learnt |"), arrivals(site, before), Bids);
    printRow(timing,
             learnt.isEmpty() ? QStringLiteral(" NOT LEARNT |")
                              : QStringLiteral(" learnt (%1) |").arg(learnt.section(u',', 0, 0)),
             arrivals(site, after),
             Bids);
}

void minutePageTable(const SystemClock& clock, const QList<int>& oneWayDelays)
{
    out << "item pages showing the end to the minute: arrival of the confirmation at the site less the chosen "
           "moment (ms), 10 bids each before and after the rounding is learnt\n"
           "| rounding | end fraction | one way | the site's rounding | min | median | max "
           "|\n|---|---|---|---|---|---|---|\n";
    out.flush();
    for (const int delay : oneWayDelays) {
        for (const bool up : {false, true}) {
            for (const int fraction : {0, 300, 700})
                arrivalOnMinutePages(clock, {up, fraction, delay});
        }
    }
}

// What phase 5 reads of the program's own log while it lives: the bidder's timing lines (when each
// confirmation left against the instant it waited for) and the bid log (how each bid ended). Other
// messages go on to the handler before it.
class BidLines
{
public:
    struct Send
    {
        qint64 plannedMs = 0;
        qint64 sentMs = 0;
    };

    BidLines()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&BidLines::handle);
    }
    ~BidLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    BidLines(const BidLines&) = delete;
    BidLines& operator=(const BidLines&) = delete;

    // The first send of each auction's confirmation since the last call.
    std::map<QString, Send> takeSends() { return std::exchange(m_sends, {}); }
    // How the auction's bid ended, as the bid log has it; empty while it has not.
    QString outcome(const QString& id) const
    {
        const auto found = m_outcomes.find(id);
        return found == m_outcomes.end() ? QString() : found->second;
    }
    void forgetOutcomes() { m_outcomes.clear(); }

private:
    static bool isNotice(const QString& text)
    {
        for (int attempt = 1; attempt <= BidTexts::Retries; ++attempt) {
            if (text == BidTexts::pageRetry(attempt) || text == BidTexts::bidRetry(attempt))
                return true;
        }
        return text == BidTexts::OutcomeUnknown;
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        BidLines* self = s_current;
        const QLatin1StringView category(context.category ? context.category : "");
        if (self && category == "velmoro.bid.timing") {
            static const QRegularExpression line(
                QStringLiteral(R"(^(\S+): confirmation to leave at (\d+), left at (\d+))"));
            if (const auto match = line.match(text); match.hasMatch())
                self->m_sends.try_emplace(match.captured(1),
                                          Send{match.captured(2).toLongLong(), match.captured(3).toLongLong()});
            return;
        }
        if (self && category == "velmoro.bidlog") {
            // "date time ID > 入札価格(…)、 入札個数(…) text", retry notices among them.
            static const QRegularExpression result(
                QStringLiteral(R"(^\S+ \S+ (\S+) > 入札価格\([^)]*\)、 入札個数\([^)]*\) (.*)$)"));
            if (const auto match = result.match(text); match.hasMatch() && !isNotice(match.captured(2)))
                self->m_outcomes[match.captured(1)] = match.captured(2);
            return;
        }
        if (self && self->m_previous)
            self->m_previous(type, context, text);
    }

    inline static BidLines* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    std::map<QString, Send> m_sends;
    std::map<QString, QString> m_outcomes;
};

constexpr int SameSecondBids = 10;

// Ten auctions end at the same instant, on a whole second, with the end's second shown and the site's
// rounding known: the end the program works out is the real one, so the row measures bids side by side.
// With slowPage the first auction's item page trickles from a few seconds before the moment; the row
// then waits for that bid's outcome. Adds the row's sends to sendDelays.
void sameSecondRow(
    const SystemClock& clock, int oneWayMs, bool slowPage, BidLines& lines, std::vector<qint64>& sendDelays)
{
    // Ten ends pinned on three fetch slots before the quiet seconds ahead of the moment.
    constexpr int MomentSeconds = 40;
    // Late enough that the fetches pinning the end are done, early enough to catch the bid's own read.
    constexpr int SlowFromSeconds = 5;
    constexpr int TrickleMs = 60'000;
    // Four reads of the page, each given up after ten seconds, and the answer.
    constexpr int SlowOutcomeSeconds = 60;
    const ArrivalSite timing{false, 0, oneWayMs};
    test::SimulatedSite site(clock, timedScenario(SameSecondBids, timing, true));
    test::TempDir folder;
    const QString settings = folder.file(QStringLiteral("velmoro.ini"));
    writeSettings(settings, site, SameSecondBids);
    if (!IniFile::setIniValue(SiteRounding::Section,
                              QStringLiteral("auctions.example"),
                              SiteRounding::toText(SiteRounding::Way::Down, QDateTime::currentDateTime()),
                              settings))
        qFatal("cannot write the site's rounding");
    const QDateTime moment = wholeSecondAfter(QDateTime::currentDateTime()).addSecs(MomentSeconds);
    QStringList ids;
    for (int i = 0; i < SameSecondBids; ++i) {
        ids << auctionId(i);
        site.simulator().state().house.auction(ids.back())->setEnd(moment.addSecs(LeadSeconds));
    }
    const QString slow = slowPage ? ids.front() : QString();
    QStringList measured = ids;
    measured.removeAll(slow);
    QObject rowLife;
    if (slowPage) {
        QTimer::singleShot(std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(moment.addSecs(-SlowFromSeconds))),
                           &rowLife,
                           [&site, slow] {
                               sitesim::Fault trickle;
                               trickle.kind = sitesim::Fault::Kind::Stall;
                               trickle.path = QStringLiteral("/jp/auction/") + slow;
                               trickle.ms = TrickleMs;
                               site.simulator().faults().add(trickle);
                           });
    }
    lines.takeSends();
    lines.forgetOutcomes();
    BenchProgram program(site.session(), settings, true);
    program.start();
    runCountdown(
        program,
        ids,
        [&] { return allBid(site, measured) && (slow.isEmpty() || !lines.outcome(slow).isEmpty()); },
        MomentSeconds + (slowPage ? SlowOutcomeSeconds : 20));

    const auto arrival = arrivals(site, measured);
    // Where the bidder aimed (the instant it waited for plus the true one-way time) against the moment,
    // and the arrival against the aim: end and delay estimates apart from sending side by side.
    std::vector<qint64> aims;
    std::vector<qint64> pastAim;
    for (const auto& [id, send] : lines.takeSends()) {
        sendDelays.push_back(send.sentMs - send.plannedMs);
        if (!measured.contains(id))
            continue;
        const qint64 aim = send.plannedMs + oneWayMs;
        aims.push_back(aim - moment.toMSecsSinceEpoch());
        if (const auto bids = ownBids(site, id); !bids.isEmpty())
            pastAim.push_back(bids.front().at.toMSecsSinceEpoch() - aim);
    }
    out << QStringLiteral("| %1 ms | %2 | %3 of %4 |")
               .arg(oneWayMs, 3)
               .arg(slowPage ? slow + QStringLiteral(" trickles") : QStringLiteral("none"))
               .arg(arrival.size())
               .arg(measured.size());
    if (arrival.empty())
        out << " – | – | – | – |";
    else
        out << figures(arrival)
            << QStringLiteral(" %1 |").arg(std::count_if(
                   arrival.begin(), arrival.end(), [](qint64 late) { return late >= -50 && late <= 50; }));
    for (const auto* values : {&aims, &pastAim}) {
        if (values->empty())
            out << " – |";
        else
            out << QStringLiteral(" %1 / %2 |")
                       .arg(*std::min_element(values->begin(), values->end()))
                       .arg(*std::max_element(values->begin(), values->end()));
    }
    if (slowPage) {
        const auto slowBids = ownBids(site, slow);
        const QString outcome = lines.outcome(slow);
        out << QStringLiteral(" %1; at the site: %2 |")
                   .arg(outcome.isEmpty()
                            ? QStringLiteral("no outcome within %1 s of the moment").arg(SlowOutcomeSeconds)
                            : outcome.trimmed(),
                        slowBids.isEmpty() ? QStringLiteral("no bid of ours")
                                           : QStringLiteral("our bid, %1 ms after the moment")
                                                 .arg(moment.msecsTo(slowBids.front().at)));
    } else
        out << " – |";
    out << "\n";
    out.flush();
}

void sameSecondTable(const SystemClock& clock, const QList<int>& oneWayDelays)
{
    out << "ten auctions ending at the same instant (.0, the end's second shown, the site's rounding known): arrival "
           "of each confirmation at the site less its chosen moment (ms); goal: every one within ±50 ms. The aim: the "
           "instant the bidder waited for plus the site's one-way delay\n"
           "| one way | slow item page | confirmations arrived | min | median | max | within ±50 ms | aim less moment "
           "min / max | arrival less aim min / max | the slow auction |\n|---|---|---|---|---|---|---|---|---|---|\n";
    out.flush();
    BidLines lines;
    std::vector<qint64> sendDelays;
    for (const int delay : oneWayDelays) {
        for (const bool slowPage : {false, true})
            sameSecondRow(clock, delay, slowPage, lines, sendDelays);
    }
    if (sendDelays.empty()) {
        out << "no confirmation logged when it left\n";
        return;
    }
    const auto describe = [](const std::vector<qint64>& delays) {
        return QStringLiteral("min %1 ms, p50 %2 ms, p99 %3 ms, max %4 ms")
            .arg(*std::min_element(delays.begin(), delays.end()))
            .arg(percentile(delays, 0.5))
            .arg(percentile(delays, 0.99))
            .arg(*std::max_element(delays.begin(), delays.end()));
    };
    out << QStringLiteral("confirmation handed over less the instant it waited for, %1 bids: %2\n")
               .arg(sendDelays.size())
               .arg(describe(sendDelays));
    // A bid that reached its instant late (waiting for a bid slot, say) leaves at once: apart from them,
    // what is left is the wait's own precision.
    std::vector<qint64> onTime;
    std::copy_if(
        sendDelays.begin(), sendDelays.end(), std::back_inserter(onTime), [](qint64 delay) { return delay <= 50; });
    out << QStringLiteral("%1 of them left more than 50 ms after it").arg(sendDelays.size() - onTime.size());
    if (!onTime.empty())
        out << QStringLiteral("; the other %1: %2").arg(onTime.size()).arg(describe(onTime));
    out << "\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString phase = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Phase 5 reads the bid log and the bidder's timing lines; the others keep the bid log quiet.
    qputenv("QT_LOGGING_RULES", phase == u"5" ? "velmoro.bid.timing.debug=true" : "velmoro.bidlog=false");
    QApplication app(argc, argv);
    const SystemClock clock;
    if (phase.isEmpty() || phase == u"1")
        decisionToArrival(clock);
    if (phase.isEmpty() || phase == u"2")
        crowdedMinute(clock);
    if (phase == u"3" || phase == u"4" || phase == u"5") {
        QList<int> delays;
        for (int i = 2; i < argc; ++i)
            delays << QString::fromLocal8Bit(argv[i]).toInt();
        if (delays.isEmpty())
            delays = {0, 50, 150};
        if (phase == u"3")
            arrivalTable(clock, delays);
        else if (phase == u"4")
            minutePageTable(clock, delays);
        else
            sameSecondTable(clock, delays);
    }
    return 0;
}
