// The command line's requests against the real main logic: each is checked whole before anything
// changes, refused with the windows' words, and what it changes reaches the list windows and the
// settings file as a change made in the windows does.
#include "engine/MainLogicFixture.h"

#include "engine/control/ControlCommands.h"
#include "engine/control/ControlServer.h"
#include "rules/AuctionRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTest>

using namespace velmoro;
using velmoro::test::MainLogicTest;

namespace {

class ControlCommandsTest : public MainLogicTest
{
protected:
    // QCoro::waitFor runs the event loop until the coroutine finishes; a fresh ControlCommands is
    // made for every request.
    ControlCommands::Reply run(const QJsonObject& request)
    {
        return QCoro::waitFor(ControlCommands(core->logicManager(), *program).run(request));
    }
    // The smallest add request: command, id and limit, all as strings.
    QJsonObject add(const QString& id, const QString& limit)
    {
        return {{u"command"_qs, u"add"_qs}, {u"id"_qs, id}, {u"limit"_qs, limit}};
    }
    // Collects the オークションID column of every row, in row order.
    QStringList listIds() const
    {
        QStringList ids;
        auto rows = list();
        for (int row = 0; row < rows->listCount(); ++row)
            ids << rows->list(Value(u"オークションID"_qs), row).toString();
        return ids;
    }
};

// insert overwrites a key already in the request, so an option can replace a default; the request
// is changed as a copy.
QJsonObject with(QJsonObject request, std::initializer_list<std::pair<QString, QString>> options)
{
    for (const auto& [key, value] : options)
        request.insert(key, value);
    return request;
}

// s100000001 is registered in group A with defaults; every case must then fail and leave that row,
// its quantity, method and group, and its settings untouched. Rule breaches answer with the
// windows' Japanese text, and malformed options with English.
TEST_F(ControlCommandsTest, RefusedRequestsChangeNothingAndSayWhyInOneLine)
{
    start();
    ASSERT_TRUE(run(with(add(u"s100000001"_qs, u"1500"_qs), {{u"group"_qs, u"A"_qs}})).ok);
    const QString settingsBefore = get(u"AuctionID"_qs, u"s100000001"_qs);
    const struct
    {
        QJsonObject request;
        QString error;
    } cases[] = {
        {with(add(u"e100000002"_qs, u"1500"_qs), {{u"method"_qs, u"じわじわ"_qs}, {u"lead"_qs, u"301"_qs}}),
         u"じわじわ入札の場合は、設定時間は300以下でなければなりません。"_qs},
        {with(add(u"e100000002"_qs, u"1500"_qs), {{u"quantity"_qs, u"2"_qs}, {u"group"_qs, u"B"_qs}}),
         u"グルーピングは、設定個数が１のものしかできません。"_qs},
        {{{u"command"_qs, u"update"_qs}, {u"id"_qs, u"s100000001"_qs}, {u"quantity"_qs, u"2"_qs}},
         u"この商品はグルーピングされています。グルーピングされた商品は、設定個数を１にしかできません。"_qs},
        {{{u"command"_qs, u"update"_qs},
          {u"id"_qs, u"s100000001"_qs},
          {u"method"_qs, u"jiwajiwa"_qs},
          {u"lead"_qs, u"400"_qs}},
         u"じわじわ入札の場合は、設定時間は300以下でなければなりません。"_qs},
        {add(u"s100000001"_qs, u"900"_qs), u"s100000001 is registered already; change it with velmoro update"_qs},
        {{{u"command"_qs, u"update"_qs}, {u"id"_qs, u"e100000002"_qs}, {u"limit"_qs, u"900"_qs}},
         u"e100000002 is not registered; register it with velmoro add"_qs},
        {{{u"command"_qs, u"remove"_qs}, {u"id"_qs, u"e100000002"_qs}}, u"e100000002 is not registered"_qs},
        {{{u"command"_qs, u"add"_qs}, {u"id"_qs, u"e100000002"_qs}},
         u"--limit is needed: the most you will pay, in yen"_qs},
        {add(u"e100000002"_qs, u"-1"_qs), u"--limit must be a whole number of yen from 0 to 9999999"_qs},
        {add(u"e100000002"_qs, u"12a"_qs), u"--limit must be a whole number of yen from 0 to 9999999"_qs},
        {with(add(u"e100000002"_qs, u"1500"_qs), {{u"lead"_qs, u"2"_qs}}),
         u"--lead must be a whole number of seconds from 3 to 9999"_qs},
        {with(add(u"e100000002"_qs, u"1500"_qs), {{u"quantity"_qs, u"0"_qs}}),
         u"--quantity must be a whole number of items from 1 to 999"_qs},
        {with(add(u"e100000002"_qs, u"1500"_qs), {{u"method"_qs, u"snipe"_qs}}),
         u"--method must be 一発 (ippatsu) or じわじわ (jiwajiwa)"_qs},
        {with(add(u"e100000002"_qs, u"1500"_qs), {{u"group"_qs, u"F"_qs}}), u"--group must be one of A to E"_qs},
        {add(u"e1000000029"_qs, u"1500"_qs), u"the auction ID must be 1 to 10 letters and digits"_qs},
        {add(u"e10/000002"_qs, u"1500"_qs), u"the auction ID must be 1 to 10 letters and digits"_qs},
        {{{u"command"_qs, u"update"_qs}, {u"id"_qs, u"s100000001"_qs}},
         u"nothing to change: give --limit, --lead, --quantity, --method or --group"_qs},
    };
    for (const auto& c : cases) {
        // The compact JSON of the request labels any failure message.
        const QString request = QString::fromUtf8(QJsonDocument(c.request).toJson(QJsonDocument::Compact));
        const auto reply = run(c.request);
        EXPECT_FALSE(reply.ok) << request.toStdString();
        EXPECT_EQ(reply.error, c.error) << request.toStdString();
        EXPECT_EQ(listIds(), QStringList{u"s100000001"_qs}) << request.toStdString();
        EXPECT_EQ(cell(u"s100000001"_qs, u"設定個数"_qs), u"1"_qs) << request.toStdString();
        EXPECT_EQ(cell(u"s100000001"_qs, u"OP入札方法"_qs), u"一発"_qs) << request.toStdString();
        EXPECT_EQ(cell(u"s100000001"_qs, u"グループ"_qs), u"A"_qs) << request.toStdString();
    }
    // Comparing with the value saved before the cases shows that no refused request wrote part of
    // its change.
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), settingsBefore);
    EXPECT_TRUE(get(u"AuctionID"_qs, u"e100000002"_qs).isEmpty());
    EXPECT_EQ(get(u"Grouping"_qs, u"s100000001"_qs), u"A"_qs);
}

// 300 is the boundary that passes, where 301 and 400 are refused above; the stored value reads
// limit, lead, quantity, method, then an empty group field.
TEST_F(ControlCommandsTest, AStepBidOfThreeHundredSecondsIsTheLongestAccepted)
{
    start();
    const auto reply
        = run(with(add(u"e100000002"_qs, u"3000"_qs), {{u"method"_qs, u"じわじわ"_qs}, {u"lead"_qs, u"300"_qs}}));
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(get(u"AuctionID"_qs, u"e100000002"_qs), u"3000,300,1,じわじわ,"_qs);
}

TEST_F(ControlCommandsTest, AddUpdateAndRemoveReachTheListWindowsAndTheSettingsFile)
{
    start();
    // Clearing the journal leaves sent() only the messages caused by this test's commands.
    journal.clear();
    // "1,500" with a thousands comma is read as 1500, and group "b" is stored as "B".
    auto reply = run(with(add(u"s100000001"_qs, u"1,500"_qs), {{u"lead"_qs, u"8"_qs}, {u"group"_qs, u"b"_qs}}));
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.data.value(u"limit").toInteger(), 1500);
    // Right after the add, the group field of AuctionID is still empty while the Grouping section
    // holds "B"; after the update at the next step the field reads "B".
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u"1500,8,1,一発,"_qs);
    EXPECT_EQ(get(u"Grouping"_qs, u"s100000001"_qs), u"B"_qs);
    const QStringList shown = sent(u"メインパネル"_qs, u"オークション入札リストXML"_qs);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.back().contains(u"s100000001"_qs));
    EXPECT_TRUE(mainValue(u"オークションID"_qs).toString().isEmpty()) << "the toolbar is the user's, untouched";

    // A bid made for the old settings does not hold back one for the new.
    list()->setList(Value(u"入札フラグ"_qs), 0, Value::integer(1));
    list()->setList(Value(u"状態"_qs), 0, Value(u"待機中"_qs));
    reply = run({{u"command"_qs, u"update"_qs}, {u"id"_qs, u"s100000001"_qs}, {u"limit"_qs, u"2000"_qs}});
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(cell(u"s100000001"_qs, u"入札フラグ"_qs), u"0"_qs);
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), QString());
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u"2000,8,1,一発,B"_qs);

    // Out of its group and to two items in one request: the group goes first.
    reply = run({{u"command"_qs, u"update"_qs},
                 {u"id"_qs, u"s100000001"_qs},
                 {u"group"_qs, u"none"_qs},
                 {u"quantity"_qs, u"2"_qs}});
    // Had the quantity been checked while the row was still grouped, the update would be refused
    // like the grouped case above.
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(cell(u"s100000001"_qs, u"グループ"_qs), QString());
    EXPECT_EQ(cell(u"s100000001"_qs, u"設定個数"_qs), u"2"_qs);
    EXPECT_TRUE(get(u"Grouping"_qs, u"s100000001"_qs).isEmpty());

    const auto listed = run({{u"command"_qs, u"list"_qs}});
    ASSERT_EQ(listed.data.value(u"auctions").toArray().size(), 1);
    // list reports each auction as an object whose limit is an integer.
    EXPECT_EQ(listed.data.value(u"auctions").toArray()[0].toObject().value(u"limit").toInteger(), 2000);

    reply = run({{u"command"_qs, u"remove"_qs}, {u"id"_qs, u"s100000001"_qs}});
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_TRUE(listIds().isEmpty());
    EXPECT_TRUE(get(u"AuctionID"_qs, u"s100000001"_qs).isEmpty());
    // The last list XML sent to the main panel no longer carries the ID.
    EXPECT_FALSE(sent(u"メインパネル"_qs, u"オークション入札リストXML"_qs).back().contains(u"s100000001"_qs));
}

// An auction that cannot be bid on is told in the answer that registers it: an ID the site does not
// know, a limit of 0, a limit below the least bid the site takes. It is registered all the same, and
// its row says why; one the site would take has no warning.
TEST_F(ControlCommandsTest, AnAuctionThatCannotBeBidOnIsToldWhenItIsAdded)
{
    // The cases share one running logic, so registrations accumulate; the three cases with a
    // warning are the three counted in the status.
    start();
    const struct
    {
        const char16_t* id;
        const char16_t* limit;
        const char16_t* warning; // empty: none
        // The expected text of the row's 入札確認 column, which the reply's check must repeat.
        const char16_t* check;
    } cases[] = {
        {u"z99999999", u"1000", u"このオークションはサイトに見つかりません。", u"オークションなし"},
        {u"s100000001", u"0", u"設定価格が0のため", u"入札しない（設定価格0）"},
        // A rival leads at the start price: the site takes a unit more.
        {u"e100000002", u"1050", u"最低額 1,100円", u"設定価格不足（最低1,100円）"},
        {u"t100000006", u"5000", u"", u""},
    };
    for (const auto& c : cases) {
        const QString id = QString::fromUtf16(c.id);
        SCOPED_TRACE(id.toStdString());
        const auto reply = run(add(id, QString::fromUtf16(c.limit)));
        ASSERT_TRUE(reply.ok) << reply.error.toStdString();
        EXPECT_TRUE(listIds().contains(id)) << "registered all the same";
        EXPECT_FALSE(get(u"AuctionID"_qs, id).isEmpty());
        const QString warning = reply.data.value(u"warning").toString();
        // With no warning expected, the key must be missing from the reply, not merely empty.
        if (QString::fromUtf16(c.warning).isEmpty())
            EXPECT_FALSE(reply.data.contains(u"warning")) << warning.toStdString();
        else
            EXPECT_TRUE(warning.contains(QString::fromUtf16(c.warning))) << warning.toStdString();
        EXPECT_EQ(cell(id, u"入札確認"_qs), QString::fromUtf16(c.check));
        EXPECT_EQ(reply.data.value(u"check").toString(), QString::fromUtf16(c.check));
    }
    // The status names every standing warning, and the log has one line for each.
    const auto status = run({{u"command"_qs, u"status"_qs}});
    EXPECT_EQ(status.data.value(u"warnings").toArray().size(), 3);
    EXPECT_EQ(wholeLogLines(u"(警告)"_qs).size(), 3) << logLines().join(u'\n').toStdString();
}

TEST_F(ControlCommandsTest, AccountIsStoredLikeTheAccountWindowDoesAndSignsIn)
{
    set(u"Application Setting"_qs, u"LoginID"_qs, QString());
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, QString());
    // The queued empty answer replies to the account window that start() raises when no account is
    // stored.
    answers.queued.push_back(u""_qs); // no account stored: the account window comes up
    start();
    EXPECT_TRUE(mainValue(u"ログイン状況"_qs).toString().isEmpty());
    auto reply = run({{u"command"_qs, u"signin"_qs}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, u"no Yahoo! JAPAN ID is stored: give one with velmoro account"_qs);
    // An empty password is refused with the window's text, and nothing is stored.
    reply = run({{u"command"_qs, u"account"_qs}, {u"id"_qs, u"alice"_qs}, {u"password"_qs, u""_qs}});
    EXPECT_EQ(reply.error, u"Password が未入力です。"_qs);
    EXPECT_TRUE(get(u"Application Setting"_qs, u"LoginID"_qs).isEmpty());

    // A failed sign-in still stores the account, and the error says so.
    reply = run({{u"command"_qs, u"account"_qs}, {u"id"_qs, u"alice"_qs}, {u"password"_qs, u"wrong"_qs}});
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.error.startsWith(u"the account is stored, but alice could not sign in"_qs))
        << reply.error.toStdString();
    reply = run({{u"command"_qs, u"account"_qs}, {u"id"_qs, u"alice"_qs}, {u"password"_qs, u"secret"_qs}});
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    EXPECT_EQ(get(u"Application Setting"_qs, u"LoginID"_qs), u"alice"_qs);
    // The password is stored encoded; decodePassword recovers it.
    EXPECT_EQ(TextEncryption::decodePassword(get(u"Application Setting"_qs, u"EncodedPasswd"_qs)), u"secret"_qs);

    const auto status = run({{u"command"_qs, u"status"_qs}});
    EXPECT_TRUE(status.data.value(u"signedIn").toBool());
    EXPECT_EQ(status.data.value(u"loginId").toString(), u"alice"_qs);
    EXPECT_FALSE(status.data.value(u"nextSignIn").toString().isEmpty());
}

// Taking the last argument of fetched as the seconds left, s100000001 with lead 5 bids at 100 − 5
// = 95 s and e100000002 with lead 30 at 120 − 30 = 90 s, so the earlier one is e100000002 at now +
// 90.
TEST_F(ControlCommandsTest, StatusNamesTheEarliestBiddingMoment)
{
    start();
    ASSERT_TRUE(run(with(add(u"s100000001"_qs, u"1500"_qs), {{u"lead"_qs, u"5"_qs}})).ok);
    ASSERT_TRUE(run(with(add(u"e100000002"_qs, u"1500"_qs), {{u"lead"_qs, u"30"_qs}})).ok);
    tick();
    fetched(u"s100000001"_qs, 1000, u"rival"_qs, 100);
    fetched(u"e100000002"_qs, 1000, u"rival"_qs, 120);
    const auto status = run({{u"command"_qs, u"status"_qs}});
    EXPECT_EQ(status.data.value(u"nextBidId").toString(), u"e100000002"_qs);
    EXPECT_EQ(status.data.value(u"nextBidAt").toString(),
              AuctionRules::timeText(clock().currentDateTime().addSecs(90)));
}

// The socket end: a peer that fails the user check hears only the refusal; one that passes is served.
TEST_F(ControlCommandsTest, TheServerRefusesAPeerThatFailsTheUserCheck)
{
    start();
    bool allowed = false;
    // The empty callback is passed where the server takes a function; replacing the peer check
    // with the flag lets the test switch the outcome without another user.
    ControlServer server(core->logicManager(), *program, [] {});
    server.setPeerCheck([&allowed](qintptr) { return allowed; });
    const QString path = folder.file(u"control"_qs);
    ASSERT_TRUE(server.listen(path)) << server.errorString().toStdString();
    // Connects, sends one compact JSON request ended by a line break, waits up to five seconds for
    // a whole reply line and parses it.
    const auto ask = [&](const QJsonObject& request) {
        QLocalSocket socket;
        socket.connectToServer(path);
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000));
        return QJsonDocument::fromJson(socket.readLine()).object();
    };
    QJsonObject answer = ask(add(u"s100000001"_qs, u"1500"_qs));
    EXPECT_FALSE(answer.value(u"ok").toBool());
    EXPECT_EQ(answer.value(u"error").toString(), u"refused: this Velmoro belongs to another user"_qs);
    // The refused add left the list empty.
    EXPECT_TRUE(listIds().isEmpty());

    allowed = true;
    answer = ask(add(u"s100000001"_qs, u"1500"_qs));
    EXPECT_TRUE(answer.value(u"ok").toBool()) << answer.value(u"error").toString().toStdString();
    EXPECT_EQ(listIds(), QStringList{u"s100000001"_qs});
}

} // namespace
