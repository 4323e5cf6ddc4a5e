// What the desktop is told while the program runs, through the real main logic and queue windows
// against the simulator, with the desktop's notification service played on a D-Bus daemon of the
// test's own: a win, a "じわじわ" step past the limit, an auction that ended without its bid, a sign-in
// that failed, and the setting that turns it all off.
#include "engine/MainLogicEndToEndFixture.h"

#include "PrivateBus.h"
#include "StandInNotifications.h"

#include "engine/desktop/FreedesktopNotifier.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>

#include <optional>

using namespace velmoro;
using velmoro::test::MainLogicEndToEnd;
using velmoro::test::StandInNotifications;

namespace {

constexpr int WaitMs = 15000;

class Notifications : public MainLogicEndToEnd
{
protected:
    void SetUp() override
    {
        MainLogicEndToEnd::SetUp();
        ASSERT_TRUE(bus.start()) << bus.error().toStdString();
        const QString test = QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        serviceName = test + u".service"_qs;
        clientName = test + u".program"_qs;
        service = QDBusConnection::connectToBus(bus.address(), serviceName);
        client = QDBusConnection::connectToBus(bus.address(), clientName);
        ASSERT_TRUE(service.isConnected() && client.isConnected());
    }
    void TearDown() override
    {
        MainLogicEndToEnd::TearDown();
        standIn.reset();
        QDBusConnection::disconnectFromBus(serviceName);
        QDBusConnection::disconnectFromBus(clientName);
    }
    void prepareProgram(ProgramContext& context) override
    {
        auto made = std::make_unique<FreedesktopNotifier>(
            [this](const DesktopNotice& notice) {
                tray << notice;
                return true;
            },
            client);
        notifier = made.get();
        context.notifier = std::move(made);
    }

    // The desktop's notification service, answering as told.
    void serve(StandInNotifications::Answer answer = StandInNotifications::Answer::Show)
    {
        standIn.emplace(answer);
        ASSERT_TRUE(standIn->registerOn(service)) << service.lastError().message().toStdString();
    }
    // Every notice sent so far has been answered.
    void settleNotices()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !notifier || notifier->waiting() == 0; }, WaitMs));
    }
    void tickFor(int seconds)
    {
        for (int second = 0; second < seconds; ++second) {
            tick();
            clock().advance(1);
        }
    }
    QStringList summaries() const { return standIn ? standIn->summaries() : QStringList(); }
    QString titleOf(const QString& id) const { return cell(id, u"品名"_qs); }
    QString log() const { return logLines().join(u'\n'); }

    test::PrivateBus bus;
    QString serviceName, clientName;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    std::optional<StandInNotifications> standIn;
    FreedesktopNotifier* notifier = nullptr;
    QList<DesktopNotice> tray;
    QDateTime t0 = clock().currentDateTime();
};

TEST_F(Notifications, AWinIsToldOnceWithTheAuctionsIdAndTitle)
{
    serve();
    const QString id = u"s100000001"_qs;
    auction(id).setTitle(u"テスト品 <新品> 箱 & 説明書"_qs);
    auction(id).setEnd(t0.addSecs(60));
    auction(id).setAutoExtend(false);
    start();
    registerAuction(id, 1500, 10);
    runUntilEnded({id}, 200);
    ASSERT_EQ(cell(id, u"状態"_qs), u"終了(落札)"_qs) << log().toStdString();
    // Fetched again once ended, it is not news again.
    core->sendMessage(u"Main"_qs, u"BT最新情報取得"_qs); // the toolbar still holds it
    tickAndSettle();
    settleNotices();

    ASSERT_EQ(standIn->calls().size(), 1) << summaries().join(u", "_qs).toStdString();
    const StandInNotifications::Call& call = standIn->calls().constFirst();
    EXPECT_EQ(call.appName, u"Velmoro"_qs);
    EXPECT_EQ(call.appIcon, u"io.github.velmoro.Velmoro"_qs);
    EXPECT_EQ(call.summary, u"落札しました"_qs);
    // The title as the list shows it; the service reads no markup, so it gets it as it is.
    EXPECT_EQ(call.body, u"s100000001 "_qs + titleOf(id));
    EXPECT_TRUE(titleOf(id).startsWith(u"テスト品 "_qs)) << titleOf(id).toStdString();
    EXPECT_EQ(call.hints.value(u"desktop-entry"_qs).toString(), u"io.github.velmoro.Velmoro"_qs);
    EXPECT_EQ(call.hints.value(u"urgency"_qs).value<uchar>(), 1);
    EXPECT_TRUE(tray.isEmpty());

    // What the stand-in service was sent, for a reader of the test's output.
    QDir().mkpath(QStringLiteral(VELMORO_TEST_OUTPUT_DIR));
    QFile evidence(QStringLiteral(VELMORO_TEST_OUTPUT_DIR "/notification_won.txt"));
    if (evidence.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        evidence.write(QStringList{u"app_name: "_qs + call.appName,
                                   u"replaces_id: "_qs + QString::number(call.replacesId),
                                   u"app_icon: "_qs + call.appIcon,
                                   u"summary: "_qs + call.summary,
                                   u"body: "_qs + call.body,
                                   u"desktop-entry: "_qs + call.hints.value(u"desktop-entry"_qs).toString(),
                                   u"urgency: "_qs + QString::number(call.hints.value(u"urgency"_qs).value<uchar>()),
                                   u"expire_timeout: "_qs + QString::number(call.expireTimeout)}
                           .join(u'\n')
                           .toUtf8()
                       + '\n');
    }
}

// The next step would pass the limit: told at once with the bidder's answer, and not again when the
// auction then ends without the user.
TEST_F(Notifications, AStepBidPastTheLimitIsToldOnce)
{
    serve();
    const QString id = u"s100000001"_qs;
    auction(id).setEnd(t0.addSecs(60));
    auction(id).addRival(sitesim::RivalSpec{u"rival9"_qs, 1000, 1, -600, std::nullopt}); // leads at 1,000
    start();
    registerAuction(id, 1050, 10, u"じわじわ"_qs); // 1,000 + 100 passes 1,050
    runUntilEnded({id}, 200);
    ASSERT_EQ(cell(id, u"状態"_qs), u"終了"_qs) << log().toStdString();
    settleNotices();

    const QString answer = u"<じわじわ入札>現在の価格 + 入札単位が設定価格を越えました。"_qs;
    EXPECT_EQ(logLines().filter(answer).size(), 1) << log().toStdString();
    // The limit was below the least bid the site takes from the start: that was told at registration.
    ASSERT_EQ(summaries(),
              (QStringList{u"入札できない見込みです: s100000001"_qs, u"じわじわ入札: 上限を超えました"_qs}))
        << log().toStdString();
    EXPECT_EQ(standIn->calls().constLast().body, id + u' ' + titleOf(id) + u'\n' + answer);
}

// Whatever kept the bid from going in, the notice gives the reason the log gave.
TEST_F(Notifications, AnAuctionThatEndsWithoutItsBidIsToldWithTheLoggedReason)
{
    const struct
    {
        QString id;
        qint64 limit;
        QString reason;
    } cases[] = {
        // at 1,000 with a limit of 500: never bid on
        {u"s100000001"_qs, 500, u"現在の価格が設定価格に達していたため。"_qs},
        // the seller shut the user out: the bid was refused
        {u"r100000005"_qs, 5000, u"入札者制限: 入札の権限がありません。 "_qs},
    };
    serve();
    QStringList ids;
    for (const auto& c : cases) {
        auction(c.id).setEnd(t0.addSecs(60));
        auction(c.id).setAutoExtend(false);
        ids << c.id;
    }
    start();
    for (const auto& c : cases)
        registerAuction(c.id, c.limit, 10);
    runUntilEnded(ids, 200);
    settleNotices();

    // Besides the two endings, the limit of 500 below the price was told at registration.
    ASSERT_EQ(standIn->calls().size(), 3) << summaries().join(u", "_qs).toStdString() << '\n' << log().toStdString();
    EXPECT_EQ(summaries().count(u"入札できない見込みです: s100000001"_qs), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(cell(c.id, u"状態"_qs), u"終了"_qs);
        EXPECT_FALSE(logLines().filter(c.id + u" > "_qs).filter(c.reason).isEmpty()) << log().toStdString();
        const auto told
            = std::find_if(standIn->calls().cbegin(),
                           standIn->calls().cend(),
                           [&](const StandInNotifications::Call& call) { return call.body.startsWith(c.id + u' '); });
        ASSERT_NE(told, standIn->calls().cend());
        EXPECT_EQ(told->summary, u"入札されずに終了しました"_qs);
        EXPECT_EQ(told->body, c.id + u' ' + titleOf(c.id) + u'\n' + c.reason);
        EXPECT_EQ(told->hints.value(u"urgency"_qs).value<uchar>(), 2) << "stays until the user saw it";
    }
}

// A sign-in that fails is told once, not at each retry; a new failure after a success is told again.
// The password never goes into a notice.
TEST_F(Notifications, AFailedSignInIsToldOncePerFailure)
{
    serve();
    stageFault(sitesim::Fault::Kind::Close, u"/config/login"_qs, 2);
    start();
    for (int second = 0; second < 200 && mainValue(u"ログイン状況"_qs).toString() != u"成功"_qs; ++second) {
        tick();
        settleSignIn();
        clock().advance(1);
    }
    ASSERT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs) << log().toStdString();
    settleNotices();
    const QString reason = u"通信エラーのためログインできませんでした。30秒後にもう一度ログインします。"_qs;
    EXPECT_EQ(logLines().filter(u"のログイン > 通信エラーのためログインできませんでした。"_qs).size(), 2)
        << "two tries failed";
    ASSERT_EQ(summaries(), QStringList{u"ログインできません"_qs}) << log().toStdString();
    EXPECT_EQ(standIn->calls().constFirst().body, u"alice\n"_qs + reason);

    stageFault(sitesim::Fault::Kind::Close, u"/config/login"_qs, 1);
    core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    settleSignIn();
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
    settleNotices();
    EXPECT_EQ(summaries(), (QStringList{u"ログインできません"_qs, u"ログインできません"_qs}));
    for (const auto& call : standIn->calls())
        EXPECT_FALSE(call.body.contains(u"secret"_qs)) << call.body.toStdString();
}

TEST_F(Notifications, AStoredPasswordThatCannotBeReadIsTold)
{
    serve();
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, u"abc"_qs); // an odd length never decodes
    answers.queued.push_back(u"OK"_qs); // the message
    answers.queued.push_back(u""_qs); // the account window
    start();
    tickFor(3);
    settleNotices();
    ASSERT_EQ(summaries(), QStringList{u"ログインできません"_qs});
    EXPECT_EQ(standIn->calls().constFirst().body,
              u"alice\n保存されているパスワードが壊れているため、ログインしませんでした。"_qs);
    // 再ログイン with it asks again; still the same failure, not told again.
    answers.queued.push_back(u"OK"_qs);
    answers.queued.push_back(u""_qs);
    core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    settleNotices();
    EXPECT_EQ(summaries().size(), 1);
}

// "Notifications" in the settings file: absent or 1 tells, 0 tells nothing; the menu's switch writes it.
TEST_F(Notifications, TheSettingTurnsThemOff)
{
    const struct
    {
        std::optional<QString> setting;
        bool on;
    } cases[] = {{std::nullopt, true}, {u"1"_qs, true}, {u"0"_qs, false}};
    serve();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or(u"(absent)"_qs).toStdString());
        if (c.setting)
            set(u"Application Setting"_qs, u"Notifications"_qs, *c.setting);
        const qsizetype before = standIn->calls().size();
        stageFault(sitesim::Fault::Kind::Close, u"/config/login"_qs, 1);
        start();
        EXPECT_EQ(mainValue(u"デスクトップ通知"_qs).toBool(), c.on);
        EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
        settleNotices();
        EXPECT_EQ(standIn->calls().size(), before + (c.on ? 1 : 0));
        EXPECT_TRUE(tray.isEmpty());

        // The switch flips it, in the settings file too, and back.
        for (const bool on : {!c.on, c.on}) {
            core->sendMessage(u"Main"_qs, u"BTデスクトップ通知"_qs);
            EXPECT_EQ(mainValue(u"デスクトップ通知"_qs).toBool(), on);
            EXPECT_EQ(get(u"Application Setting"_qs, u"Notifications"_qs), on ? u"1"_qs : u"0"_qs);
        }
        stop();
    }
}

TEST_F(Notifications, TheSettingOffTellsNothingOfAWin)
{
    serve();
    set(u"Application Setting"_qs, u"Notifications"_qs, u"0"_qs);
    const QString id = u"s100000001"_qs;
    auction(id).setEnd(t0.addSecs(40));
    auction(id).setAutoExtend(false);
    start();
    registerAuction(id, 1500, 10);
    runUntilEnded({id}, 200);
    ASSERT_EQ(cell(id, u"状態"_qs), u"終了(落札)"_qs);
    settleNotices();
    EXPECT_TRUE(standIn->calls().isEmpty());
    EXPECT_TRUE(tray.isEmpty());
}

TEST_F(Notifications, WithoutAServiceTheTrayShowsTheNotice)
{
    // Nobody owns the service's name on the bus.
    stageFault(sitesim::Fault::Kind::Close, u"/config/login"_qs, 1);
    start();
    settleNotices();
    ASSERT_EQ(tray.size(), 1);
    EXPECT_EQ(tray.constFirst().summary, u"ログインできません"_qs);
    EXPECT_TRUE(tray.constFirst().body.startsWith(u"alice\n通信エラーのため"_qs))
        << tray.constFirst().body.toStdString();
    EXPECT_TRUE(tray.constFirst().urgent);
}

// A service that takes the notice and never answers does not hold up the countdown: the win of one
// auction is told while the next one's bid still goes in at its second of the test's clock.
TEST_F(Notifications, AServiceThatNeverAnswersDoesNotDelayTheNextBid)
{
    serve(StandInNotifications::Answer::Silence);
    const QString first = u"s100000001"_qs;
    const QString next = u"u100000003"_qs; // reserve 5,000, not extended
    auction(first).setEnd(t0.addSecs(40));
    auction(first).setAutoExtend(false);
    auction(next).setEnd(t0.addSecs(80));
    start();
    registerAuction(first, 1500, 10);
    registerAuction(next, 6000, 10);
    runUntilEnded({first}, 200);
    tickAndSettle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return standIn->calls().size() == 1; }, WaitMs));
    EXPECT_EQ(standIn->calls().constFirst().summary, u"落札しました"_qs);
    EXPECT_GE(notifier->waiting(), 1) << "the service has not answered";

    runUntilEnded({next}, 200);
    const auto bids = ownBids(next);
    ASSERT_EQ(bids.size(), 1) << log().toStdString();
    EXPECT_EQ(bids[0].at, t0.addSecs(70)) << "ten seconds before its end, as if nothing were waiting";
    EXPECT_EQ(cell(next, u"状態"_qs), u"終了(落札)"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return standIn->calls().size() == 2; }, WaitMs));
    EXPECT_TRUE(tray.isEmpty()) << "a service that is there but slow may still show it: no second copy";
}

} // namespace
