/*
 * Tests the queue building blocks on their own: FetchQueue dedupes and skips busy ids, BidQueue
 * replaces entries in place, BidRequest has a six-line text form, WorkerSlots hands out slot
 * numbers, and AuctionRules computes an auction's end time. The QueueWindows fixture then runs the
 * real ProgramCore with both queue logics and windows against the site simulator. Recording logic
 * and windows stand in for the Main and log areas and write to a journal that the tests search.
 * Those tests check dispatch order, parallel fetches, failure reporting, how access start and end
 * pair up when fetches and bids overlap, and cancelling a queue mid-fetch.
 */
#include "support/SiteFixture.h"
#include "support/WindowTestKit.h"

#include "engine/AccessIndicator.h"
#include "framework/InputHold.h"
#include "rules/AuctionRules.h"

#include "auction/BidTexts.h"
#include "auction/ItemInfo.h"
#include "common/Clock.h"
#include "engine/queues/BidQueue.h"
#include "engine/queues/BidQueueLogic.h"
#include "engine/queues/BidQueueWindow.h"
#include "engine/queues/BidRequest.h"
#include "engine/queues/FetchQueue.h"
#include "engine/queues/FetchQueueLogic.h"
#include "engine/queues/FetchQueueWindow.h"
#include "engine/queues/WorkerSlots.h"
#include "framework/DriverFactory.h"
#include "framework/InterfaceCommands.h"
#include "framework/LogicAllocator.h"
#include "framework/ProgramCore.h"
#include "framework/WindowFactory.h"

#include <QTest>
#include <QTimer>

using namespace velmoro;
using namespace velmoro::testkit;

namespace {

// A second push of A leaves one A, at its first position.
TEST(Queues, FetchQueueKeepsOneEntryPerId)
{
    FetchQueue queue;
    EXPECT_FALSE(queue.queExist());
    // An empty queue gives an empty string rather than failing.
    EXPECT_EQ(queue.shiftData(), u""_qs);
    for (const QString& id : {u"A"_qs, u"B"_qs, u"A"_qs})
        queue.pushData(id);
    EXPECT_EQ(queue.shiftData(), u"A"_qs);
    EXPECT_EQ(queue.shiftData(), u"B"_qs);
    EXPECT_FALSE(queue.queExist());
}

TEST(Queues, AFetchOfAnAuctionStillBeingFetchedWaitsAndTheNextGoesFirst)
{
    FetchQueue queue;
    for (const QString& id : {u"A"_qs, u"B"_qs, u"C"_qs})
        queue.pushData(id);
    // Busy ids are still being fetched. queExist and shiftData pass over them, so B comes out
    // first.
    const QSet<QString> busy{u"A"_qs, u"C"_qs};
    EXPECT_TRUE(queue.queExist(busy));
    EXPECT_EQ(queue.shiftData(busy), u"B"_qs);
    EXPECT_FALSE(queue.queExist(busy));
    // Only busy ids remain, so nothing comes out. Without the busy set, A is still there, and
    // first.
    EXPECT_EQ(queue.shiftData(busy), u""_qs);
    EXPECT_TRUE(queue.queExist());
    EXPECT_EQ(queue.shiftData(), u"A"_qs);
}

// The third push for A overwrites its price, quantity and method but keeps A ahead of B.
TEST(Queues, BidQueueReplacesAWaitingBidInPlace)
{
    BidQueue queue;
    queue.pushData({u"A"_qs, Currency::fromYen(1000), 1, u"me"_qs, u"pw"_qs, u"一発"_qs});
    queue.pushData({u"B"_qs, Currency::fromYen(700), 1, u"me"_qs, u"pw"_qs, u"一発"_qs});
    queue.pushData({u"A"_qs, Currency::fromYen(1500), 2, u"me"_qs, u"pw"_qs, u"じわじわ"_qs});
    const BidRequest first = queue.shiftData();
    EXPECT_EQ(first.auctionId, u"A"_qs);
    EXPECT_EQ(first.price, Currency::fromYen(1500));
    EXPECT_EQ(first.quantity, 2);
    EXPECT_EQ(first.method, u"じわじわ"_qs);
    EXPECT_EQ(queue.shiftData().auctionId, u"B"_qs);
    // Shifting an empty queue yields a default BidRequest.
    const BidRequest none = queue.shiftData();
    EXPECT_EQ(none.auctionId, u""_qs);
    EXPECT_EQ(none.price, Currency());
}

TEST(Queues, BidRequestText)
{
    // Six CRLF-separated fields: id, price in yen, quantity, user, password, method.
    const BidRequest request{u"x1"_qs, Currency::fromYen(1500), 1, u"me"_qs, u"p@ss"_qs, u"一発"_qs};
    EXPECT_EQ(request.toText(), u"x1\r\n1500\r\n1\r\nme\r\np@ss\r\n一発"_qs);
    const auto back = BidRequest::fromText(request.toText());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->price, Currency::fromYen(1500));
    // Each string breaks one rule of the format and must be rejected.
    for (const QString& bad : {u"x1\r\n1500\r\n1\r\nme\r\npw"_qs, // five lines
                               u"x1\r\nabc\r\n1\r\nme\r\npw\r\n一発"_qs, // price not a number
                               u"x1\r\n\r\n1\r\nme\r\npw\r\n一発"_qs, // no price
                               u"x1\r\n1500\r\n40000\r\nme\r\npw\r\n一発"_qs, // quantity beyond 16 bits
                               u"x1\n1500\n1\nme\npw\n一発"_qs}) // LF only
        EXPECT_FALSE(BidRequest::fromText(bad).has_value()) << bad.toStdString();
}

// The expectations trace the pool. Before defineMaxCount only slot 0 exists. After it, 1 and then
// 2 are given while 0 is held, so slots 0 to 2 exist.
TEST(Queues, SlotPool)
{
    WorkerSlots slots;
    EXPECT_EQ(slots.getFreeFlag(), 0);
    EXPECT_EQ(slots.getFreeFlag(), -1);
    slots.defineMaxCount(2);
    EXPECT_EQ(slots.getFreeFlag(), 1); // slot 0 stays busy
    slots.returnFlag(0);
    EXPECT_EQ(slots.getFreeFlag(), 0);
    EXPECT_EQ(slots.getFreeFlag(), 2);
    // Returning a number outside the pool is ignored. The -1 below shows that no slot was freed.
    slots.returnFlag(7); // no such slot: nothing happens
    EXPECT_EQ(slots.getFreeFlag(), -1);
}

// The site counts the seconds left down to whole seconds and ends on a whole second: the end the
// fetch reports is the first whole second at or after the reading + remaining, never a second early,
// and counts from when the remaining time was read, not from when the fetch ended.
TEST(FetchResult, TheEndIsTheWholeSecondTheRemainingTimeLeadsTo)
{
    // Each case fixes now, an optional time the remaining seconds were read, the site's count,
    // whether the site rounds up, and the end text expected.
    const struct
    {
        QTime now;
        QTime readAt; // null: read now
        qint32 remaining;
        const char* end;
        bool roundsUp = false;
    } cases[] = {
        {QTime(12, 0, 0, 0), QTime(), 15, "2024/03/10 12:00:15"}, // now on the second
        {QTime(12, 0, 0, 300), QTime(), 14, "2024/03/10 12:00:15"}, // the site floored 14.7 s
        {QTime(12, 0, 59, 999), QTime(), 0, "2024/03/10 12:01:00"},
        // Many items: the bid history took four seconds after the remaining time was read.
        {QTime(12, 0, 4, 0), QTime(12, 0, 0, 0), 15, "2024/03/10 12:00:15"},
        // A site known to round up said 15 for the 14.7 s left.
        {QTime(12, 0, 0, 300), QTime(), 15, "2024/03/10 12:00:15", true},
        {QTime(12, 0, 0, 0), QTime(), 15, "2024/03/10 12:00:15", true},
    };
    for (const auto& c : cases) {
        // Each case runs on its own clock, and the clock is uninstalled before the ASSERT so a
        // failing case cannot leave it installed.
        velmoro::ManualClock clock(QDateTime(QDate(2024, 3, 10), c.now));
        velmoro::Clock::install(&clock);
        velmoro::ItemInfo info;
        info.auctionId = u"b1"_qs;
        info.remainingSeconds = c.remaining;
        info.roundsUp = c.roundsUp;
        if (!c.readAt.isNull())
            info.remainingReadAt = QDateTime(QDate(2024, 3, 10), c.readAt);
        const QStringList lines = velmoro::AuctionRules::latestInfoText(info).split(u"\r\n"_qs);
        velmoro::Clock::install(nullptr);
        ASSERT_EQ(lines.size(), 18);
        EXPECT_EQ(lines.at(14), QString::fromLatin1(c.end)) << c.now.toString().toStdString();
        const QDateTime end = QDateTime::fromString(QString::fromLatin1(c.end), u"yyyy/MM/dd HH:mm:ss"_qs);
        // The ms value is checked against the expected text read back as a local time, so the two
        // lines must agree.
        EXPECT_EQ(lines.at(15), QString::number(end.toMSecsSinceEpoch()));
    }
}

// The queue windows and logics in the real framework against the simulator, with recording windows and
// a recording logic standing in for "Main" and "ログ".
class QueueWindows : public velmoro::test::SiteFixture
{
protected:
    // Registers the real queue logics and windows and recording ones for Main and the log area, by
    // area keyword. It loads Main and the log area, starts both queues by message, and clears the
    // journal so tests see only their own entries.
    void SetUp() override
    {
        SiteFixture::SetUp();
        core = std::make_unique<ProgramCore>();
        auto logic = std::make_shared<LogicAllocator>();
        // Both queue logics share the fixture's AccessIndicator, which lets the tests read the
        // open access count.
        logic->add(u"ヤフオク情報キュー"_qs, [this] { return std::make_unique<FetchQueueLogic>(access); });
        logic->add(u"ヤフオク入札キュー"_qs, [this] { return std::make_unique<BidQueueLogic>(access); });
        for (const QString& area : {u"Main"_qs, u"ログ"_qs})
            logic->add(area, [this] { return std::make_unique<RecordingLogic>(journal, reactions); });
        auto windows = std::make_shared<WindowFactory>();
        windows->add(u"ヤフオク情報キュー"_qs, [this] { return std::make_unique<FetchQueueWindow>(session()); });
        windows->add(u"ヤフオク入札キュー"_qs, [this] { return std::make_unique<BidQueueWindow>(session()); });
        for (const QString& area : {u"Main"_qs, u"ログ"_qs})
            windows->add(area,
                         [this] { return std::make_unique<TestWindow>(journal, FormBridge::StandAloneWindow, false); });
        core->setLogicAllocator(logic);
        core->setIFDriverAllocator(std::make_shared<DriverFactory>());
        core->setIFAllocator(windows);
        for (const QString& area : {u"Main"_qs, u"ログ"_qs})
            core->relayLoadInterface(QString(), area, area);
        for (const QString& area : {u"ヤフオク情報キュー"_qs, u"ヤフオク入札キュー"_qs})
            core->sendMessage(area, u"開始"_qs);
        journal.clear();
    }
    void TearDown() override
    {
        // The core goes first, then deferred deletions run, so its windows are gone before the
        // simulator is torn down.
        core.reset();
        FrameworkHarness::flushDeletions();
        SiteFixture::TearDown();
    }

    void pushFetch(const QString& id)
    {
        // Delivers the id to the fetch queue window as a push command.
        core->relayIFCommand(QString(),
                             u"ヤフオク情報キュー"_qs,
                             u"ヤフオク情報キュー"_qs,
                             InterfaceCommands::ifCmdData(u"ヤフオク情報Push"_qs, QString(), Value(id)));
    }
    void pushBid(const QString& text)
    {
        core->relayIFCommand(QString(),
                             u"ヤフオク入札キュー"_qs,
                             u"ヤフオク入札キュー"_qs,
                             InterfaceCommands::ifCmdData(u"ヤフオク入札Push"_qs, QString(), Value(text)));
    }
    // The values "Main" received under keyword, in order.
    QStringList mainReceived(const QString& keyword) const
    {
        QStringList values;
        // Main's recording logic writes lines such as "logic Main ReceiveData <keyword>|=<value>".
        // mid keeps only the value.
        const QString prefix = u"logic Main ReceiveData "_qs + keyword + u"|="_qs;
        for (const QString& line : journal) {
            if (line.startsWith(prefix))
                values << line.mid(prefix.size());
        }
        return values;
    }
    bool waitForResults(const QString& keyword, int count)
    {
        // Allows up to 30 s and processes events meanwhile.
        return QTest::qWaitFor([&] { return mainReceived(keyword).size() >= count; }, 30000);
    }

    // The next request for path waits ms before the page comes.
    void slowPage(const QString& path, int ms)
    {
        // Delays only one request to the path, since remaining is 1.
        sitesim::Fault slow;
        slow.kind = sitesim::Fault::Kind::Delay;
        slow.path = path;
        slow.ms = ms;
        slow.remaining = 1;
        simulator().faults().add(slow);
    }

    // Whether the recording main window takes input (ACCESS_LOCK locks every window).
    bool mainWindowEnabled() const
    {
        // Finds the recording window whose area keyword is Main and asks InputHold whether it is
        // locked.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TestWindow*>(widget); window && window->bridge()->areaKeyword() == u"Main")
                return !InputHold::of(*qApp).isLocked(window);
        }
        ADD_FAILURE() << "no main window";
        return false;
    }

    AccessIndicator access;
    Journal journal;
    RecordingLogic::Reactions reactions;
    std::unique_ptr<ProgramCore> core;
};

TEST_F(QueueWindows, FetchesStartInPushOrderAndRunSideBySide)
{
    // s100000001 is pushed twice, so three results are expected, not four.
    for (const QString& id : {u"s100000001"_qs, u"e100000002"_qs, u"s100000001"_qs, u"t100000006"_qs})
        pushFetch(id);
    ASSERT_TRUE(waitForResults(u"Get最新情報"_qs, 3)) << journal.join(u'\n').toStdString();
    // Waits three dispatch periods to show that no fourth result follows.
    QTest::qWait(3 * QueueWindow::DispatchMs); // nothing more comes
    const QStringList results = mainReceived(u"Get最新情報"_qs);
    ASSERT_EQ(results.size(), 3);
    QStringList ids;
    // Each result's first line is its id. They are sorted because parallel fetches can finish in
    // any order.
    for (const QString& r : results)
        ids << r.section(u"\r\n"_qs, 0, 0);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{u"e100000002"_qs, u"s100000001"_qs, u"t100000006"_qs}));
    // Begun in the order they were pushed, the repeated one replaced in place.
    EXPECT_EQ(requested(u"/jp/auction/"_qs),
              (QStringList{u"/jp/auction/s100000001"_qs, u"/jp/auction/e100000002"_qs, u"/jp/auction/t100000006"_qs}));

    const QStringList lines = results.filter(u"s100000001\r\n"_qs).value(0).split(u"\r\n"_qs);
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines.mid(1, 9),
              (QStringList{u"テスト品 シフトJIS"_qs,
                           u"seller_s"_qs,
                           u"1000"_qs,
                           u""_qs,
                           u"1"_qs,
                           u"0"_qs,
                           u"1000"_qs,
                           u"100"_qs,
                           lines.at(9)}));
    EXPECT_EQ(lines.mid(10),
              (QStringList{u"2024/03/10 12:10:00"_qs,
                           u"有"_qs,
                           u"無"_qs,
                           u"600"_qs,
                           u"2024/03/10 12:10:00"_qs,
                           QString::number(QDateTime(QDate(2024, 3, 10), QTime(12, 10)).toMSecsSinceEpoch()),
                           u"200"_qs,
                           u""_qs}));
    // Progress reached the main window, and every lock was undone.
    EXPECT_TRUE(journal.contains(u"window Main data StatusMessage|=s100000001 の情報取得中...   (string) hidden"_qs))
        << journal.join(u'\n').toStdString();
    // Every access start must be matched by an end.
    EXPECT_EQ(journal.filter(u"message DB_ACCESS_START_KEY"_qs).size(),
              journal.filter(u"message DB_ACCESS_END_KEY"_qs).size());
}

TEST_F(QueueWindows, ASlowFetchHoldsNoOtherBack)
{
    // The first fetch waits on a slow page; the one pushed after it runs on another slot meanwhile.
    slowPage(u"/jp/auction/s100000001"_qs, 1500);
    pushFetch(u"s100000001"_qs);
    pushFetch(u"e100000002"_qs);
    ASSERT_TRUE(waitForResults(u"Get最新情報"_qs, 2)) << journal.join(u'\n').toStdString();
    const QStringList results = mainReceived(u"Get最新情報"_qs);
    EXPECT_TRUE(results.at(0).startsWith(u"e100000002\r\n"_qs));
    EXPECT_TRUE(results.at(1).startsWith(u"s100000001\r\n"_qs));
    EXPECT_EQ(journal.filter(u"message DB_ACCESS_START_KEY"_qs).size(),
              journal.filter(u"message DB_ACCESS_END_KEY"_qs).size());
}

TEST_F(QueueWindows, AFailedFetchIsLoggedAndStillAnswered)
{
    // The first request for the page closes the connection. The fetch must still send a result.
    stageFault(sitesim::Fault::Kind::Close, u"/jp/auction/e100000002"_qs, 1);
    pushFetch(u"e100000002"_qs);
    ASSERT_TRUE(waitForResults(u"Get最新情報"_qs, 1)) << journal.join(u'\n').toStdString();
    const QStringList logLines = journal.filter(u"window ログ data ログ|="_qs);
    ASSERT_EQ(logLines.size(), 1) << journal.join(u'\n').toStdString();
    EXPECT_TRUE(logLines.first().contains(
        u"2024/03/10 12:00:00 (エラー)e100000002情報取得 > 通信エラー(ページが取得できませんでした)"_qs))
        << logLines.first().toStdString();
    // After the error: the end of the access (unlock) and the result, in that order.
    const qsizetype error = journal.indexOf(journal.filter(u"window ログ data ログ|="_qs).first());
    const qsizetype end = journal.indexOf(u"window Main message DB_ACCESS_END_KEY"_qs, error);
    const qsizetype result = journal.indexOf(journal.filter(u"logic Main ReceiveData Get最新情報"_qs).first());
    EXPECT_LT(error, end);
    EXPECT_LT(end, result);
}

TEST_F(QueueWindows, BidsReplaceInPlaceAndReportEveryResult)
{
    // Bids need a signed-in session.
    ASSERT_TRUE(signIn(u"alice"_qs, u"secret"_qs));
    // The first page comes back empty, so the first result reports a retry.
    stageFault(sitesim::Fault::Kind::Empty, u"/jp/auction/s100000001"_qs, 1);
    // The second push replaces the first before dispatch, so both results carry 1500.
    pushBid(BidRequest{u"s100000001"_qs, Currency::fromYen(1000), 1, u"alice"_qs, u"secret"_qs, u"一発"_qs}.toText());
    pushBid(BidRequest{u"s100000001"_qs, Currency::fromYen(1500), 1, u"alice"_qs, u"secret"_qs, u"一発"_qs}.toText());
    // Text that BidRequest::fromText rejects never reaches the queue and yields no result.
    pushBid(u"not\r\na bid"_qs); // malformed: never queued
    ASSERT_TRUE(waitForResults(u"Get入札結果"_qs, 2)) << journal.join(u'\n').toStdString();
    QTest::qWait(3 * QueueWindow::DispatchMs);
    EXPECT_EQ(mainReceived(u"Get入札結果"_qs),
              (QStringList{u"s100000001\r\n1500\r\n1\r\n"_qs + BidTexts::pageRetry(1),
                           u"s100000001\r\n1500\r\n1\r\n"_qs + BidTexts::Accepted}));
    // The bid was submitted once.
    EXPECT_EQ(requested(u"/jp/config/bid_confirm"_qs).size(), 1);
    EXPECT_EQ(auction(u"s100000001"_qs).highestBidders(), QStringList{u"alice"_qs});
}

TEST_F(QueueWindows, OverlappingFetchAndBidUnlockOnlyWhenTheLastEnds)
{
    ASSERT_TRUE(signIn(u"alice"_qs, u"secret"_qs));
    // The fetch is held for 2.5 s, and the bid follows 400 ms in, so the bid's answer comes while
    // the fetch is still open.
    slowPage(u"/jp/auction/s100000001"_qs, 2500);
    // The bid goes in while the fetch waits for its page, and the state is looked at the moment the
    // bid's answer is in.
    pushFetch(u"s100000001"_qs);
    QTimer::singleShot(400, [&] {
        pushBid(
            BidRequest{u"e100000002"_qs, Currency::fromYen(1500), 1, u"alice"_qs, u"secret"_qs, u"一発"_qs}.toText());
    });
    // Holds a snapshot taken when the first bid result appears. The defaults of -1 show when no
    // snapshot was taken.
    struct Seen
    {
        bool taken = false;
        bool fetchStillOpen = false;
        int openAccesses = -1;
        bool enabled = true;
        qsizetype accessEnds = -1;
    } seen;
    QTimer watcher;
    // Polls every 10 ms and takes one snapshot at the first bid result.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (seen.taken || mainReceived(u"Get入札結果"_qs).isEmpty())
            return;
        seen = {true,
                mainReceived(u"Get最新情報"_qs).isEmpty(),
                access.openAccesses(),
                mainWindowEnabled(),
                journal.filter(u"message DB_ACCESS_END_KEY"_qs).size()};
    });
    watcher.start(10);
    ASSERT_TRUE(waitForResults(u"Get最新情報"_qs, 1)) << journal.join(u'\n').toStdString();
    ASSERT_TRUE(seen.taken) << journal.join(u'\n').toStdString();
    // Without the overlap, the checks below would prove nothing.
    ASSERT_TRUE(seen.fetchStillOpen) << "the slow fetch ended too early to show the overlap";
    // The bid had ended while the fetch still waited: everything stayed locked.
    EXPECT_EQ(seen.openAccesses, 1);
    EXPECT_FALSE(seen.enabled);
    EXPECT_EQ(seen.accessEnds, 0);

    // Afterwards every access is closed and input is back. The overlapping pair produced a single
    // start and end, and no override cursor remains.
    EXPECT_EQ(access.openAccesses(), 0);
    EXPECT_TRUE(mainWindowEnabled());
    EXPECT_EQ(journal.filter(u"message DB_ACCESS_START_KEY"_qs).size(), 1);
    EXPECT_EQ(journal.filter(u"message DB_ACCESS_END_KEY"_qs).size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QueueWindows, UnloadingTheWindowMidFetchDropsTheFetchSafely)
{
    // Every slot waits on a slow page, so the fourth fetch waits in the queue.
    const QStringList running = {u"s100000001"_qs, u"e100000002"_qs, u"t100000006"_qs};
    for (const QString& id : running) {
        slowPage(u"/jp/auction/"_qs + id, 1500);
        pushFetch(id);
    }
    pushFetch(u"r100000005"_qs);
    // All three page requests must be in flight before the window goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requested(u"/jp/auction/"_qs).size() == running.size(); }, 30000));
    // The window goes while its workers wait for their pages: the waiting request goes with it.
    core->sendMessage(u"ヤフオク情報キュー"_qs, u"CANCEL"_qs);
    // Outlasts the 1.5 s page delays so the dropped workers' pages come back with no window.
    QTest::qWait(2500);
    // Runs deferred deletions so the unloaded window is really destroyed.
    FrameworkHarness::flushDeletions();
    // The queued fetch was dropped with the window and never reached the site.
    EXPECT_TRUE(requested(u"/jp/auction/r100000005"_qs).isEmpty());
    // A new start brings a working queue back.
    core->sendMessage(u"ヤフオク情報キュー"_qs, u"開始"_qs);
    pushFetch(u"t100000006"_qs);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return mainReceived(u"Get最新情報"_qs).filter(u"t100000006\r\n"_qs).size() == 1; }, 30000))
        << journal.join(u'\n').toStdString();
}

} // namespace
