// Velmoro without a screen, driven only by its command line: no display at all (no DISPLAY, no Qt
// platform given), the simulator as the site, a runtime folder of the test's own so that a Velmoro the
// same user runs elsewhere is never reached.
#include "support/HeadlessProgramFixture.h"

#include "common/IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmoro;

namespace {

// Two auctions far from their end until the test brings the ends close, so that no moment depends on
// how fast the program started; no account in the settings: the command line gives it. The item pages
// show the end's seconds and the site's rounding is noted as learnt: the bids' timing is checked, not
// the learning of the rounding.
const char* const Scenario = R"({
    "name": "headless",
    "site": {"endSeconds": true},
    "accounts": [{"id": "alice", "password": "secret"}],
    "auctions": [
        {"id": "h100000001", "title": "一発の品", "startPrice": 1000, "bidUnit": 100, "endsIn": 900,
         "autoExtend": false},
        {"id": "h100000002", "title": "じわじわの品", "startPrice": 1000, "bidUnit": 100, "endsIn": 900,
         "autoExtend": false, "rivals": [{"bidder": "rival", "at": -600, "max": 1300}]},
        {"id": "h100000003", "title": "断られる品", "startPrice": 1000, "bidUnit": 100, "endsIn": 900},
        {"id": "h100000004", "title": "光る\u001b]0;owned\u0007品\u001b[2J", "startPrice": 1000, "bidUnit": 100,
         "endsIn": 900}
    ]
})";

class HeadlessEndToEnd : public test::HeadlessProgramFixture
{
protected:
    void SetUp() override { launch(Scenario); }
    void TearDown() override
    {
        if (follower.state() != QProcess::NotRunning) {
            follower.kill();
            follower.waitForFinished(5000);
        }
        HeadlessProgramFixture::TearDown();
    }
    double secondsBeforeEnd(const QString& id, const QJsonValue& bid)
    {
        const qint64 end = auction(id).value(u"end").toObject().value(u"ms").toInteger();
        return double(end - bid.toObject().value(u"at").toObject().value(u"ms").toInteger()) / 1000.0;
    }

    QProcess follower;
};

TEST_F(HeadlessEndToEnd, TheCommandLineAloneSignsInRegistersAndBothBidsGoInAtTheirMoments)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // Without an account it says so and counts down all the same.
    EXPECT_TRUE(errorText().contains(u"no Yahoo! JAPAN ID is stored: give one with \"velmoro account\""_qs));

    CommandRun run = velmoro({u"status"_qs, u"--json"_qs});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(QJsonDocument::fromJson(run.out.toUtf8()).object().value(u"signedIn").toBool());

    run = velmoro({u"account"_qs, u"alice"_qs}, "secret\n");
    ASSERT_EQ(run.code, 0) << run.err.toStdString() << errorText().toStdString();
    EXPECT_EQ(run.out, u"signed in as alice\n"_qs);
    EXPECT_FALSE(IniFile::getIniValue(u"Application Setting"_qs, u"EncodedPasswd"_qs, settings).isEmpty());

    endIn(u"h100000001"_qs, clearOfMinuteTurn(14));
    endIn(u"h100000002"_qs, clearOfMinuteTurn(18));
    run = velmoro({u"add"_qs, u"h100000001"_qs, u"--limit"_qs, u"1500"_qs, u"--lead"_qs, u"5"_qs});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    run = velmoro({u"add"_qs,
                   u"h100000002"_qs,
                   u"--limit"_qs,
                   u"3000"_qs,
                   u"--lead"_qs,
                   u"8"_qs,
                   u"--method"_qs,
                   u"じわじわ"_qs});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    // Refused as the windows refuse it: one line, nothing registered.
    run = velmoro({u"add"_qs,
                   u"h100000003"_qs,
                   u"--limit"_qs,
                   u"2000"_qs,
                   u"--lead"_qs,
                   u"301"_qs,
                   u"--method"_qs,
                   u"じわじわ"_qs});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, u"velmoro: じわじわ入札の場合は、設定時間は300以下でなければなりません。\n"_qs);
    EXPECT_TRUE(run.out.isEmpty());

    follower.setProcessEnvironment(environment);
    follower.start(QStringLiteral(VELMORO_PROGRAM), {u"log"_qs, u"--follow"_qs, u"--lines"_qs, u"0"_qs});
    ASSERT_TRUE(follower.waitForStarted(10000));

    run = velmoro({u"list"_qs, u"--json"_qs});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 2) << run.out.toStdString();
    EXPECT_EQ(rows[0].toObject().value(u"id").toString(), u"h100000001"_qs);
    EXPECT_EQ(rows[1].toObject().value(u"method").toString(), u"じわじわ"_qs);
    // The table, once the first fetch has brought the titles.
    ASSERT_TRUE(QTest::qWaitFor([&] { return velmoro({u"list"_qs}).out.contains(u"じわじわの品"_qs); }, 10000));
    run = velmoro({u"list"_qs});
    EXPECT_TRUE(run.out.startsWith(u"ID "_qs)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u"h100000001  一発の品"_qs)) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(u"h100000003"_qs));

    const bool closed = QTest::qWaitFor(
        [&] {
            return auction(u"h100000001"_qs).value(u"closed").toBool()
                && auction(u"h100000002"_qs).value(u"closed").toBool();
        },
        60000);
    ASSERT_TRUE(closed) << errorText().toStdString();
    const struct
    {
        QString id;
        qint64 amount;
        int lead;
    } expected[] = {{u"h100000001"_qs, 1500, 5}, {u"h100000002"_qs, 1100, 8}};
    for (const auto& e : expected) {
        const QJsonArray bids = ownBids(e.id);
        ASSERT_EQ(bids.size(), 1) << e.id.toStdString() << "\n" << errorText().toStdString();
        EXPECT_EQ(bids[0].toObject().value(u"amount").toInteger(), e.amount) << e.id.toStdString();
        // The countdown reads times to the whole second: the bid goes in during its moment's second.
        const double before = secondsBeforeEnd(e.id, bids[0]);
        EXPECT_GT(before, 0.0) << e.id.toStdString();
        EXPECT_LT(before, e.lead + 1.0) << e.id.toStdString();
    }

    const QString oneShotLine = u"h100000001 > 入札価格(1,500円)、 入札個数(1) 入札完了"_qs;
    const QString stepLine
        = u"h100000002 > 入札価格(1,100円)、 入札個数(1) あなたの入札は、最高額入札ではありません。"_qs;
    ASSERT_TRUE(QTest::qWaitFor([&] { return velmoro({u"log"_qs}).out.contains(stepLine); }, 10000));
    run = velmoro({u"log"_qs});
    EXPECT_TRUE(run.out.contains(oneShotLine)) << run.out.toStdString();
    EXPECT_TRUE(errorText().contains(oneShotLine)) << "log lines go to standard error too";

    run = velmoro({u"quit"_qs});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The follower saw the bids as they went in and ends with the program.
    ASSERT_TRUE(follower.waitForFinished(10000));
    const QString followed = QString::fromUtf8(follower.readAllStandardOutput());
    EXPECT_TRUE(followed.contains(oneShotLine)) << followed.toStdString();
    EXPECT_TRUE(followed.contains(stepLine)) << followed.toStdString();

    EXPECT_EQ(IniFile::getIniValue(u"AuctionID"_qs, u"h100000001"_qs, settings), u"1500,5,1,一発,"_qs);
    EXPECT_TRUE(IniFile::getIniValue(u"AuctionID"_qs, u"h100000003"_qs, settings).isEmpty());
    run = velmoro({u"status"_qs});
    EXPECT_EQ(run.code, 3) << "nothing answers once it has ended";
}

TEST_F(HeadlessEndToEnd, AnAuctionIdOfAHundredThousandCharactersIsTooLongAndTheProgramAnswersOn)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    CommandRun run = velmoro({u"add"_qs, QString(100000, u'x'), u"--limit"_qs, u"1500"_qs});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, u"velmoro: the request is too long\n"_qs);
    run = velmoro({u"status"_qs});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"auctions:     0"_qs)) << run.out.toStdString();
}

// A seller's title that would clear the screen and rename the terminal window, and a log line of an
// earlier run that holds the same: the table and the log show them as text.
TEST_F(HeadlessEndToEnd, TitlesAndLogLinesReachTheTerminalAsText)
{
    QFile earlierLog(folder.file(u"velmoro.log"_qs));
    ASSERT_TRUE(earlierLog.open(QIODevice::WriteOnly));
    earlierLog.write(
        u"2024/03/10 12:00:00 h100000004 > 入札価格(1,500円)、 入札個数(1) \x1b[2J\x1b]0;owned\x07消えた\n"_qs
            .toUtf8());
    earlierLog.close();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const auto holdsControls = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\n'; });
    };

    CommandRun run = velmoro({u"add"_qs, u"h100000004"_qs, u"--limit"_qs, u"1500"_qs});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QString title;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            run = velmoro({u"list"_qs, u"--json"_qs});
            title = QJsonDocument::fromJson(run.out.toUtf8()).array().at(0).toObject().value(u"title").toString();
            return !title.isEmpty();
        },
        20000))
        << run.out.toStdString() << errorText().toStdString();
    EXPECT_FALSE(holdsControls(run.out)) << "JSON escapes them";
    for (QChar& c : title) {
        if (c.unicode() < 0x20)
            c = u' ';
    }
    EXPECT_EQ(title, u"光る ]0;owned 品 [2J"_qs) << "the title as the page has it, control characters aside";

    run = velmoro({u"list"_qs});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(holdsControls(run.out)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u"h100000004  光る"_qs)) << run.out.toStdString();

    run = velmoro({u"log"_qs});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(holdsControls(run.out)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u"入札個数(1) ^[[2J^[]0;owned^G消えた\n"_qs)) << run.out.toStdString();
}

// The site drops the bid form of an auction twelve minutes before its moment: the running program
// tells it within a minute, in its status, its list and its log, and no check ever confirms a bid.
TEST_F(HeadlessEndToEnd, AnAuctionWhosePageLosesItsBidFormIsWarnedAboutWithinAMinute)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    CommandRun run = velmoro({u"account"_qs, u"alice"_qs}, "secret\n");
    ASSERT_EQ(run.code, 0) << run.err.toStdString() << errorText().toStdString();
    const QString id = u"h100000003"_qs;
    // Its moment twelve minutes and a little away.
    endIn(id, 12 * 60 + 20);
    run = velmoro({u"add"_qs, id, u"--limit"_qs, u"5000"_qs, u"--lead"_qs, u"10"_qs});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(u"warning"_qs)) << run.out.toStdString();
    const auto row = [&] {
        run = velmoro({u"list"_qs, u"--json"_qs});
        return QJsonDocument::fromJson(run.out.toUtf8()).array().at(0).toObject();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return row().value(u"check"_qs).toString() == u"準備OK"_qs; }, 30000))
        << run.out.toStdString() << errorText().toStdString();

    // Checked and ready, twelve minutes before its moment; then the page changes.
    change(id, {{u"bidForm"_qs, false}});
    QElapsedTimer sinceChange;
    sinceChange.start();
    QJsonObject status;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            run = velmoro({u"status"_qs, u"--json"_qs});
            status = QJsonDocument::fromJson(run.out.toUtf8()).object();
            return !status.value(u"warnings"_qs).toArray().isEmpty();
        },
        75000))
        << run.out.toStdString() << errorText().toStdString();
    EXPECT_LE(sinceChange.elapsed(), 60000) << "told within a minute of the change";
    const QString warning = status.value(u"warnings"_qs).toArray().at(0).toString();
    EXPECT_TRUE(warning.startsWith(id + u": 商品ページに入札フォームが見つかりません"_qs)) << warning.toStdString();
    EXPECT_EQ(row().value(u"check"_qs).toString(), u"入札フォームなし"_qs);
    EXPECT_TRUE(row().value(u"warning"_qs).toString().contains(u"ブラウザパネル"_qs)) << "what the user can do";
    run = velmoro({u"log"_qs});
    EXPECT_EQ(run.out.count(u"(警告)"_qs + id), 1) << run.out.toStdString();
    run = velmoro({u"status"_qs});
    EXPECT_TRUE(run.out.contains(u"warning:      "_qs + id)) << run.out.toStdString();

    const auto confirmations
        = sitesim::test::SiteClient(port).get(u"http://sim.control/record?path=/jp/config/bid_confirm"_qs);
    EXPECT_TRUE(QJsonDocument::fromJson(confirmations.response.body).object().value(u"entries"_qs).toArray().isEmpty());
    EXPECT_TRUE(ownBids(id).isEmpty());
}

} // namespace
