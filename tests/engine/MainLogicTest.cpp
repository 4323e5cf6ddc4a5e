#include "MainLogicFixture.h"

#include <QTest>

using namespace velmoro;
using namespace velmoro::testkit;
using velmoro::test::MainLogicTest;

namespace {

TEST_F(MainLogicTest, StartSignsInReadsTheSettingsAndLoadsEveryRegistrationInOrder)
{
    set(u"Application Setting"_qs, u"Reflesh"_qs, u" 5 "_qs);
    // More than the 32,767 characters a one-piece section read would return.
    QString section = u"\r\n[AuctionID]\r\n"_qs;
    for (int i = 0; i < 1500; ++i)
        section += u"x%1=1500,20,1,じわじわ,\r\n"_qs.arg(i, 9, 10, QChar(u'0'));
    section += u"short1=700,15,1\r\n"_qs; // no method: "一発"
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(TextCodec::toCp932(section)); // the settings file is Shift_JIS
    file.close();
    set(u"Grouping"_qs, u"x000000003"_qs, u"B*"_qs);
    start();
    EXPECT_EQ(program->countdownSeconds, 5);
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    EXPECT_EQ(mainValue(u"次回ログイン時間"_qs).toString(), u"2024/03/11 12:00:00"_qs);
    ASSERT_EQ(list()->listCount(), 1501);
    EXPECT_EQ(list()->list(Value(u"オークションID"_qs), 0).toString(), u"x000000000"_qs);
    EXPECT_EQ(list()->list(Value(u"オークションID"_qs), 1500).toString(), u"short1"_qs);
    EXPECT_EQ(cell(u"x000000003"_qs, u"グループ"_qs), u"B*"_qs);
    EXPECT_EQ(cell(u"x000000003"_qs, u"OP入札方法"_qs), u"じわじわ"_qs);
    EXPECT_EQ(cell(u"short1"_qs, u"OP入札方法"_qs), u"一発"_qs);
    EXPECT_EQ(cell(u"short1"_qs, u"Disp設定価格"_qs), u"700"_qs);
    EXPECT_EQ(cell(u"x000000001"_qs, u"Disp設定時間"_qs), u"20秒前"_qs);
    // The proxy of the settings file is what the site session uses.
    EXPECT_EQ(session().proxy(), u"127.0.0.1:%1"_qs.arg(port()));
}

TEST_F(MainLogicTest, RegistrationsSurviveARestart)
{
    start();
    registerAuction(u"s100000001"_qs, 1500);
    registerAuction(u"e100000002"_qs, 3000, 60, u"じわじわ"_qs);
    core->sendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(u"e100000002"_qs));
    core->sendData(u"Main"_qs, u"グループ"_qs, QString(), Value(u"C"_qs));
    core->sendMessage(u"Main"_qs, u"MSGグループ更新"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u"1500,15,1,一発,"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"e100000002"_qs), u"3000,60,1,じわじわ,"_qs);
    EXPECT_EQ(get(u"Grouping"_qs, u"e100000002"_qs), u"C"_qs);
    stop();
    journal.clear();
    start();
    ASSERT_EQ(list()->listCount(), 2);
    EXPECT_EQ(list()->list(Value(u"オークションID"_qs), 0).toString(), u"s100000001"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"グループ"_qs), u"C"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"設定価格"_qs), u"3000"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"入札フラグ"_qs), u""_qs); // not stored: counts as 0
    // Deleting removes the entries too.
    core->sendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(u"e100000002"_qs));
    core->sendMessage(u"Main"_qs, u"BT削除"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"e100000002"_qs), u""_qs);
    EXPECT_EQ(get(u"Grouping"_qs, u"e100000002"_qs), u""_qs);
    EXPECT_EQ(mainValue(u"オークションID"_qs).toString(), u""_qs);
}

TEST_F(MainLogicTest, StepBiddingTakesAtMostThreeHundredSeconds)
{
    start();
    answers.queued.push_back(u"OK"_qs);
    registerAuction(u"s100000001"_qs, 1500, 301, u"じわじわ"_qs);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked.front().text, u"じわじわ入札の場合は、設定時間は300以下でなければなりません。"_qs);
    EXPECT_EQ(list()->listCount(), 0);
    registerAuction(u"s100000001"_qs, 1500, 300, u"じわじわ"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"設定時間"_qs), u"300"_qs);
}

TEST_F(MainLogicTest, CountdownFetchesThenBidsAtTheChosenSecond)
{
    start();
    registerAuction(u"s100000001"_qs, 1500);
    tick();
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u"取得待ち"_qs);
    EXPECT_EQ(fetches(), QStringList{u"s100000001"_qs});
    fetched(u"s100000001"_qs, 1000, u""_qs, 20); // ends at 12:00:20
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u"待機中"_qs);
    clock().advance(4); // 12:00:04: sixteen seconds before the end
    tick();
    EXPECT_TRUE(bids().isEmpty());
    clock().advance(1); // 12:00:05: fifteen seconds before
    tick();
    EXPECT_EQ(bids(), QStringList{u"s100000001\r\n1500\r\n1\r\nalice\r\nsecret\r\n一発"_qs});
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u"入札中"_qs);
    EXPECT_TRUE(sent(u"メインパネル"_qs, u"入札リストXML状態"_qs).contains(u"入札中"_qs));
    tick();
    EXPECT_EQ(bids().size(), 1); // once per registration
}

// An end known to a tenth of a second puts the moment between two ticks: the bid starts by a timer of
// its own, early enough for its confirmation to leave on time, with the tick's rules and effects.
TEST_F(MainLogicTest, ABidBetweenTwoTicksStartsByItsOwnTimer)
{
    start();
    registerAuction(u"s100000001"_qs, 1500);
    tick();
    fetched(u"s100000001"_qs, 1000, u""_qs, 20, 400); // ends at 12:00:20.4, the moment 12:00:05.4
    clock().advance(4);
    tick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bids().isEmpty()) << "its start (12:00:04.6) has not come by the installed clock";
    clock().advance(1); // 12:00:05: the tick's rule is not met until 12:00:06
    tick();
    EXPECT_TRUE(bids().isEmpty());
    // The bidder is told the end too: its requests give up a second before it.
    const AuctionSession::BidTiming bidTiming{clock().currentDateTime().addMSecs(400).toMSecsSinceEpoch(),
                                              clock().currentDateTime().addMSecs(15'400).toMSecsSinceEpoch()};
    EXPECT_EQ(program->session.takeBidMoment(u"s100000001"_qs), bidTiming);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !bids().isEmpty(); }, 2000));
    EXPECT_EQ(bids(), QStringList{u"s100000001\r\n1500\r\n1\r\nalice\r\nsecret\r\n一発"_qs});
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u"入札中"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"入札フラグ"_qs), u"1"_qs);
    EXPECT_TRUE(sent(u"メインパネル"_qs, u"入札リストXML状態"_qs).contains(u"入札中"_qs));
    EXPECT_EQ(program->session.takeBidMoment(u"s100000001"_qs), bidTiming);
    clock().advance(1);
    tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(bids().size(), 1);
}

TEST_F(MainLogicTest, IdenticalResultsInARowAreEachLoggedAndApplied)
{
    start();
    const QString answer = u"s100000001\r\n1500\r\n1\r\nあなたの入札は、最高額入札ではありません。"_qs;
    result(u"Get入札結果"_qs, answer);
    result(u"Get入札結果"_qs, answer);
    const QStringList lines = logLines().filter(u"s100000001 > "_qs);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(
        lines.at(0),
        u"2024/03/10 12:00:00 s100000001 > 入札価格(1,500円)、 入札個数(1) あなたの入札は、最高額入札ではありません。"_qs);
    EXPECT_EQ(fetches(), (QStringList{u"s100000001"_qs, u"s100000001"_qs}));
}

TEST_F(MainLogicTest, AFailedSignInStopsTheCountdownUntilASignInSucceeds)
{
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::encodePassword(u"wrong"_qs));
    start();
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
    registerAuction(u"s100000001"_qs, 1500);
    tick();
    EXPECT_TRUE(fetches().isEmpty());
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u""_qs);
    core->sendData(u"Main"_qs, u"Passwd"_qs, QString(), Value(u"secret"_qs));
    core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    settleSignIn();
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    tick();
    EXPECT_EQ(fetches(), QStringList{u"s100000001"_qs});
}

// A sign-in that fails with a moment within the hour is a bid that would fail: the auction is warned
// about once, and the warning goes once a sign-in succeeds. An auction hours away is left alone.
TEST_F(MainLogicTest, AFailedSignInWarnsOfTheAuctionsDueWithinTheHour)
{
    start();
    registerAuction(u"s100000001"_qs, 1500, 15);
    registerAuction(u"e100000002"_qs, 1500, 15);
    tick();
    fetched(u"s100000001"_qs, 1000, u""_qs, 1800);
    fetched(u"e100000002"_qs, 1000, u""_qs, 3 * 3600);
    const auto warnings = [&] { return wholeLogLines(u"(警告)"_qs); };
    ASSERT_TRUE(warnings().isEmpty());

    core->sendData(u"Main"_qs, u"Passwd"_qs, QString(), Value(u"wrong"_qs));
    core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    settleSignIn();
    ASSERT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings()[0].contains(u"(警告)s100000001 > ログインに失敗しているため"_qs))
        << warnings()[0].toStdString();
    EXPECT_EQ(cell(u"s100000001"_qs, u"入札確認"_qs), u"ログイン失敗"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"入札確認"_qs), QString());
    EXPECT_EQ(program->warnings.lines().size(), 1);

    core->sendData(u"Main"_qs, u"Passwd"_qs, QString(), Value(u"secret"_qs));
    core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    settleSignIn();
    ASSERT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    EXPECT_TRUE(program->warnings.isEmpty());
    EXPECT_EQ(cell(u"s100000001"_qs, u"入札確認"_qs), QString()) << "checked anew on the new session";
    EXPECT_EQ(warnings().size(), 1);
}

// A rival who keeps raising the price past the limit is one cause: told once, the row following the
// price, and gone once the limit is raised.
TEST_F(MainLogicTest, ALimitBelowARisingPriceIsToldOnce)
{
    start();
    registerAuction(u"s100000001"_qs, 1050, 15);
    tick();
    const auto warnings = [&] { return wholeLogLines(u"(警告)s100000001"_qs); };
    fetched(u"s100000001"_qs, 1000, u"rival"_qs, 1800);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings()[0].contains(u"最低額 1,100円"_qs)) << warnings()[0].toStdString();
    fetched(u"s100000001"_qs, 1200, u"rival"_qs, 1790);
    fetched(u"s100000001"_qs, 1400, u"rival"_qs, 1780);
    EXPECT_EQ(warnings().size(), 1) << "told once";
    EXPECT_EQ(cell(u"s100000001"_qs, u"入札確認"_qs), u"設定価格不足（最低1,500円）"_qs);
    EXPECT_TRUE(program->warnings.lines().value(0).contains(u"1,500円"_qs)) << "the status says the latest";

    answers.queued.push_back(u"Yes"_qs); // 選択された商品の設定を更新します。よろしいですか？
    registerAuction(u"s100000001"_qs, 5000, 15);
    EXPECT_TRUE(program->warnings.isEmpty());
    EXPECT_EQ(cell(u"s100000001"_qs, u"入札確認"_qs), QString());
}

TEST_F(MainLogicTest, TheNextSignInComesOneSecondAfterItsTime)
{
    start();
    const int first = signIns();
    ASSERT_GE(first, 1);
    clock().advance(86400); // exactly the scheduled second
    tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(signIns(), first);
    clock().advance(1);
    tick();
    // The sign-in runs once the tick is over, not inside it.
    EXPECT_EQ(signIns(), first);
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"接続中"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainValue(u"ログイン状況"_qs).toString() == u"成功"_qs; }, 10000));
    EXPECT_GT(signIns(), first);
    EXPECT_EQ(mainValue(u"次回ログイン時間"_qs).toString(), u"2024/03/12 12:00:01"_qs);
}

// A sign-in replaces the session the bids go out with: the daily one waits while a bid is due within
// five minutes, and comes once the bid is done.
TEST_F(MainLogicTest, TheDailySignInWaitsForABidDueSoon)
{
    start();
    const int first = signIns();
    registerAuction(u"s100000001"_qs, 1500, 15);
    tick();
    fetched(u"s100000001"_qs, 1000, u""_qs, 86400 + 100); // its moment 85 s after the sign-in is due
    clock().advance(86401);
    tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(signIns(), first);
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    EXPECT_EQ(logLines().filter(u"定期ログインを入札の後に延ばします。"_qs).size(), 1);
    clock().advance(84); // the moment
    tick();
    ASSERT_EQ(bids().size(), 1);
    result(u"Get入札結果"_qs, u"s100000001\r\n1500\r\n1\r\n入札完了"_qs);
    tick(); // the bid's result not fetched yet: still waiting
    QCoreApplication::processEvents();
    EXPECT_EQ(signIns(), first);
    fetched(u"s100000001"_qs, 1500, u"alice"_qs, 15);
    tick(); // leading, nothing more due
    ASSERT_TRUE(QTest::qWaitFor([&] { return signIns() > first; }, 10000));
    EXPECT_EQ(logLines().filter(u"定期ログインを入札の後に延ばします。"_qs).size(), 1) << "said once";
}

TEST_F(MainLogicTest, ADamagedStoredPasswordIsToldAndNeverSignedInWith)
{
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, u"abc"_qs); // an odd length never decodes
    answers.queued.push_back(u"OK"_qs); // the message
    answers.queued.push_back(u""_qs); // the account window
    start();
    EXPECT_EQ(signIns(), 0);
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_TRUE(answers.asked.at(0).text.contains(u"パスワードが壊れて"_qs)) << answers.asked.at(0).text.toStdString();
    EXPECT_EQ(answers.asked.at(1).kind, ModalRequest::Kind::ModalWindow);
    EXPECT_NE(mainValue(u"Passwd"_qs).toString(), u"Decode Error"_qs);
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
    // Nothing is bid on with it, and 再ログイン asks again instead of signing in.
    registerAuction(u"s100000001"_qs, 1500);
    tick();
    EXPECT_TRUE(fetches().isEmpty());
    answers.queued.push_back(u"OK"_qs);
    answers.queued.push_back(u""_qs);
    core->sendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    EXPECT_EQ(signIns(), 0);
    EXPECT_EQ(answers.asked.size(), 4u);
}

// The new account is the one bids go out with at once: stored, then signed in with.
TEST_F(MainLogicTest, ChangingTheAccountSignsInWithItAtOnce)
{
    start();
    const int first = signIns();
    answers.queued.push_back(u""_qs); // the account window
    core->sendMessage(u"Main"_qs, u"BTユーザー登録"_qs);
    core->sendData(u"ユーザー登録"_qs, u"LoginID"_qs, QString(), Value(u"bob"_qs));
    core->sendData(u"ユーザー登録"_qs, u"Passwd"_qs, QString(), Value(u"hunter2"_qs));
    core->sendData(u"ユーザー登録"_qs, u"CHユーザー登録"_qs, QString(), Value::integer(1));
    EXPECT_EQ(get(u"Application Setting"_qs, u"LoginID"_qs), u"bob"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return signIns() > first; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainValue(u"ログイン状況"_qs).toString() == u"成功"_qs; }, 10000));
    bool signedInAsBob = false;
    for (const auto& entry : simulator().record().entries()) {
        for (const auto& [name, value] : entry.fields)
            signedInAsBob = signedInAsBob || (name == u"login"_qs && value == u"bob"_qs);
    }
    EXPECT_TRUE(signedInAsBob);
}

TEST_F(MainLogicTest, AWinFillsItsGroupOnceAndStopsTheOthers)
{
    start();
    core->sendData(u"Main"_qs, u"更新グルーピング購入個数"_qs, u"A"_qs, Value::integer(1));
    for (const QString& id : {u"s100000001"_qs, u"u100000003"_qs, u"r100000005"_qs}) {
        registerAuction(id, 1500);
        core->sendData(u"Main"_qs, u"グループ"_qs, QString(), Value(u"A"_qs));
        core->sendMessage(u"Main"_qs, u"MSGグループ更新"_qs);
    }
    tick();
    for (const QString& id : {u"s100000001"_qs, u"u100000003"_qs, u"r100000005"_qs})
        fetched(id, 1000, u""_qs, 600);
    tick(); // all waiting, the group has room
    EXPECT_EQ(cell(u"u100000003"_qs, u"状態"_qs), u"待機中"_qs);
    // The site shows the user (in its own letter case) as the winner of the first.
    const QString won
        = u"s100000001\r\n品\r\nseller\r\n1500\r\nALICE\r\n1\r\n1\r\n100\r\n100\r\n\r\n2024/03/10 12:05:00\r\n有\r\n無\r\n0\r\n2024/03/10 12:00:00"_qs;
    result(u"Get最新情報"_qs, won);
    result(u"Get最新情報"_qs, won);
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u"終了(落札)"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"グループ"_qs), u"A*"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"終了時間"_qs), u"2024/03/10 12:05:00"_qs);
    EXPECT_EQ(get(u"Grouping Count"_qs, u"Aw"_qs), u"1"_qs);
    EXPECT_EQ(get(u"Grouping"_qs, u"s100000001"_qs), u"A*"_qs);
    tick();
    EXPECT_EQ(cell(u"u100000003"_qs, u"状態"_qs), u"不要"_qs);
    EXPECT_EQ(cell(u"r100000005"_qs, u"状態"_qs), u"不要"_qs);
    clock().advance(601);
    tick();
    EXPECT_TRUE(bids().isEmpty());
    EXPECT_EQ(logLines().filter(u"グルーピングによる制限の為、入札へはいきません。"_qs).size(), 2);
}

TEST_F(MainLogicTest, AWinFoundAtTheFirstFetchAfterStartIsCounted)
{
    set(u"AuctionID"_qs, u"s100000001"_qs, u"1500,15,1,一発,"_qs);
    set(u"AuctionID"_qs, u"u100000003"_qs, u"1500,15,1,一発,"_qs);
    set(u"Grouping"_qs, u"s100000001"_qs, u"A"_qs);
    set(u"Grouping"_qs, u"u100000003"_qs, u"A"_qs);
    set(u"Grouping Count"_qs, u"A"_qs, u"1"_qs);
    set(u"Grouping Count"_qs, u"Aw"_qs, u"0"_qs);
    start();
    // The win can be learnt before the group's row is listed.
    auto counts = list(u"グルーピング個数リストXML"_qs);
    ASSERT_TRUE(counts);
    counts->deleteItem(counts->searchIndex(Value(u"グループ"_qs), Value(u"A"_qs)));
    tick();
    // It ended while Velmoro was not running, the user the winner.
    const QString won
        = u"s100000001\r\n品\r\nseller\r\n1500\r\nalice\r\n1\r\n1\r\n100\r\n100\r\n\r\n2024/03/10 11:05:00\r\n有\r\n無\r\n0\r\n2024/03/10 11:05:00"_qs;
    result(u"Get最新情報"_qs, won);
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u"終了(落札)"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"グループ"_qs), u"A*"_qs);
    EXPECT_EQ(get(u"Grouping Count"_qs, u"Aw"_qs), u"1"_qs);
    const int a = counts->searchIndex(Value(u"グループ"_qs), Value(u"A"_qs));
    ASSERT_GE(a, 0);
    EXPECT_EQ(counts->list(Value(u"落札個数"_qs), a).toLong(), 1);
    // The group has bought its one: the other auction of it is not bid on.
    fetched(u"u100000003"_qs, 1000, u""_qs, 10);
    tick();
    EXPECT_EQ(cell(u"u100000003"_qs, u"状態"_qs), u"不要"_qs);
    EXPECT_TRUE(bids().isEmpty());
}

TEST_F(MainLogicTest, ARegistrationChangedWhileItsBidIsInFlightBidsOnce)
{
    const QString id = u"s100000001"_qs;
    start();
    registerAuction(id, 1500);
    tick();
    fetched(id, 1000, u""_qs, 10);
    tick();
    ASSERT_EQ(bids().size(), 1);
    ASSERT_EQ(cell(id, u"状態"_qs), u"入札中"_qs);
    answers.queued.push_back(u"Yes"_qs); // 選択された商品の設定を更新します。よろしいですか？
    registerAuction(id, 3000);
    EXPECT_EQ(cell(id, u"設定価格"_qs), u"3000"_qs);
    EXPECT_EQ(cell(id, u"状態"_qs), u"入札中"_qs);
    tick();
    result(u"Get入札結果"_qs, id + u"\r\n1500\r\n1\r\nあなたの入札は、最高額入札ではありません。"_qs);
    fetched(id, 1600, u"bob"_qs, 8);
    tick();
    tick();
    EXPECT_EQ(bids().size(), 1) << "the change brings no second bid for the same moment";
    EXPECT_EQ(cell(id, u"状態"_qs), u"待機中"_qs) << "the new limit applies after the answer";
}

TEST_F(MainLogicTest, AFailedSettingsWriteIsToldOnceAndMadeGoodAtTheNextChange)
{
    // A settings path whose folder is a file: no write can succeed, not even as root.
    const QString blocker = folder.file(u"blocked"_qs);
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    settings = blocker + u"/velmoro.ini"_qs;
    answers.queued.push_back(u""_qs); // no account stored: the account window comes up
    answers.queued.push_back(u"OK"_qs); // the one message about the settings file
    start();
    registerAuction(u"s100000001"_qs, 1500);
    registerAuction(u"e100000002"_qs, 2000);
    EXPECT_EQ(list()->listCount(), 2); // kept in memory
    ASSERT_EQ(answers.asked.size(), 2u); // told once
    EXPECT_EQ(answers.asked.back().title, u"設定ファイルの書き込みエラー"_qs);
    EXPECT_FALSE(logLines().filter(u"設定ファイルに書き込めませんでした"_qs).isEmpty());
    // The folder comes back: the next change writes everything.
    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(QDir().mkpath(blocker));
    registerAuction(u"u100000003"_qs, 2500);
    for (const QString& id : {u"s100000001"_qs, u"e100000002"_qs, u"u100000003"_qs})
        EXPECT_FALSE(get(u"AuctionID"_qs, id).isEmpty()) << id.toStdString();
}

// Where the machine's zone turns its clocks back, the hour after the change repeats its local times.
// The countdown compares instants, so an auction ending in the repeated hour is bid on at its moment,
// not an hour early. The suite runs this under TZ=America/New_York (main_logic_dst_zone).
TEST_F(MainLogicTest, AnEndInTheRepeatedHourIsBidOnAtItsMomentNotAnHourEarly)
{
    // 2026-11-01: 06:00 UTC is 02:00 summer time and becomes 01:00 winter time.
    const auto utc = [](int hour, int minute, int second) {
        return QDateTime(QDate(2026, 11, 1), QTime(hour, minute, second), Qt::UTC).toLocalTime();
    };
    if (utc(5, 30, 0).toString(u"HH:mm"_qs) != utc(6, 30, 0).toString(u"HH:mm"_qs))
        GTEST_SKIP() << "the zone of this run does not repeat an hour on 2026-11-01";
    clock().set(utc(4, 50, 0));
    start();
    registerAuction(u"s100000001"_qs, 1500, 15);
    tick();
    fetched(u"s100000001"_qs, 1000, u""_qs, 6000); // ends 06:30 UTC: 01:30:00 the second time
    EXPECT_EQ(cell(u"s100000001"_qs, u"終了時間"_qs), u"2026/11/01 01:30:00"_qs);
    clock().set(utc(5, 29, 45)); // 01:29:45 the first time: an hour too early
    tick();
    EXPECT_TRUE(bids().isEmpty());
    clock().set(utc(6, 29, 44));
    tick();
    EXPECT_TRUE(bids().isEmpty());
    clock().advance(1); // 01:29:45 the second time: fifteen seconds before the end
    tick();
    EXPECT_EQ(bids().size(), 1);
}

// The grouping window's buttons group the auction chosen there, whatever the toolbar shows.
TEST_F(MainLogicTest, TheGroupingButtonsGroupTheAuctionChosenInTheGroupingWindow)
{
    start();
    registerAuction(u"s100000001"_qs, 1500);
    registerAuction(u"e100000002"_qs, 2000);
    // Chosen in the grouping window, then another ID typed into the toolbar.
    core->sendData(u"グルーピング"_qs, u"オークション入札リスト"_qs, QString(), Value(u"s100000001"_qs));
    core->sendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(u"e100000002"_qs));
    core->sendMessage(u"グルーピング"_qs, u"BTグループB"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"グループ"_qs), u"B"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"グループ"_qs), u""_qs);
    EXPECT_EQ(get(u"Grouping"_qs, u"s100000001"_qs), u"B"_qs);
    // The toolbar's own use of the group value still names its auction.
    core->sendData(u"Main"_qs, u"グループ"_qs, QString(), Value(u"C"_qs));
    core->sendMessage(u"Main"_qs, u"MSGグループ更新"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"グループ"_qs), u"C"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"グループ"_qs), u"B"_qs);
}

// A registration whose seconds cannot be read bids at the default, and says so, instead of never.
TEST_F(MainLogicTest, ARegistrationWithUnreadableSecondsBidsAtTheDefault)
{
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(
        TextCodec::toCp932(u"\r\n[AuctionID]\r\ns100000001=1500,十五,1,一発,\r\ne100000002=1500,20,1,一発,\r\n"_qs));
    file.close();
    start();
    EXPECT_EQ(cell(u"s100000001"_qs, u"設定時間"_qs), u"15"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"Disp設定時間"_qs), u"15秒前"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"設定時間"_qs), u"20"_qs);
    const QStringList said = logLines().filter(u"設定時間「十五」が読み取れないため、15秒前で入札します。"_qs);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains(u"s100000001"_qs));
    tick();
    fetched(u"s100000001"_qs, 1000, u""_qs, 20);
    clock().advance(5);
    tick();
    EXPECT_EQ(bids().size(), 1);
}

// Every log line is kept in a file beside the settings file, readable by the user alone; the next run's
// log panel begins with it.
TEST_F(MainLogicTest, TheLogOutlivesTheRun)
{
    start();
    result(u"Get入札結果"_qs, u"s100000001\r\n1500\r\n1\r\n入札完了"_qs);
    const QString logPath = folder.file(u"velmoro.log"_qs);
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(u"s100000001 > 入札価格(1,500円)、 入札個数(1) 入札完了"_qs)) << written.toStdString();
    EXPECT_FALSE(written.contains(u"secret"_qs));
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    stop();
    journal.clear();
    start();
    const QStringList shown = logLines();
    ASSERT_GE(shown.size(), 3);
    EXPECT_TRUE(shown.at(0).endsWith(u"Velmoro を起動しました -----"_qs)); // the first run's start
    EXPECT_TRUE(shown.at(1).contains(u"s100000001 > 入札価格(1,500円)"_qs));
    EXPECT_TRUE(shown.last().endsWith(u"Velmoro を起動しました -----"_qs)); // this run's
}

} // namespace
