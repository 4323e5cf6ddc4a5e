#include "support/ProgramLaunch.h"
#include "support/SimTestClient.h"
#include "support/TempDir.h"

#include "common/IniFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace velmoro;

namespace {

// How far either side of the chosen moment a bid may arrive (the timing's goal is ±150 ms).
constexpr double ArrivalAllowanceSeconds = 0.15;

// Four auctions that end 16 to 30 seconds after the simulator starts, none extended by late bids, on
// item pages that show the end's seconds, with the site's rounding noted as learnt (the bid's timing is
// checked, not the rounding's learning),
// and the settings the simulator writes for the program: the account, four registrations and group A
// that is full after one win.
const char* const Scenario = R"({
    "name": "program-end-to-end",
    "site": {"endSeconds": true},
    "accounts": [{"id": "alice", "password": "secret"}],
    "auctions": [
        {"id": "a100000001", "title": "一発の品", "startPrice": 1000, "bidUnit": 100, "endsIn": 20,
         "autoExtend": false},
        {"id": "a100000002", "title": "じわじわの品", "startPrice": 1000, "bidUnit": 100, "endsIn": 26,
         "autoExtend": false, "rivals": [{"bidder": "rival", "at": -600, "max": 1300}]},
        {"id": "a100000003", "title": "グループの品 1", "startPrice": 500, "bidUnit": 50, "endsIn": 16,
         "autoExtend": false, "encoding": "euc-jp"},
        {"id": "a100000004", "title": "グループの品 2", "startPrice": 500, "bidUnit": 50, "endsIn": 30,
         "autoExtend": false, "encoding": "utf-8"}
    ],
    "client": {
        "account": "alice",
        "register": [
            ["a100000001", "1500,8,1,一発,"],
            ["a100000002", "3000,10,1,じわじわ,"],
            ["a100000003", "900,6,1,一発,"],
            ["a100000004", "900,6,1,一発,"]
        ],
        "groups": {"a100000003": "A", "a100000004": "A"},
        "groupCounts": {"A": 1}
    }
})";

class ProgramEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = folder.file(u"velmoro.ini"_qs);
        port = test::launchSimulator(simulator, QStringLiteral(VELMORO_SITESIM), folder, Scenario, settings);
        ASSERT_NE(port, 0);
        ASSERT_TRUE(test::noteSimulatorRoundsDown(settings));
    }
    void TearDown() override
    {
        for (QProcess* process : {&program, &simulator}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        const QString runtime = test::privateRuntimeFolder(folder);
        ASSERT_FALSE(runtime.isEmpty());
        environment.insert(u"XDG_RUNTIME_DIR"_qs, runtime);
        program.setProcessEnvironment(environment);
        QObject::connect(
            &program, &QProcess::readyReadStandardError, [this] { errorBytes += program.readAllStandardError(); });
        program.start(QStringLiteral(VELMORO_PROGRAM), {u"--settings"_qs, settings});
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    QJsonObject auction(const QString& id)
    {
        const auto page = sitesim::test::SiteClient(port).get(u"http://sim.control/auctions/"_qs + id);
        return QJsonDocument::fromJson(page.response.body).object();
    }
    QJsonArray ownBids(const QString& id)
    {
        QJsonArray own;
        for (const QJsonValue& bid : auction(id).value(u"bids").toArray()) {
            if (!bid.toObject().value(u"rival").toBool())
                own.append(bid);
        }
        return own;
    }
    // Seconds from a bid's arrival to the end the auction had (none of them moves).
    double secondsBeforeEnd(const QString& id, const QJsonValue& bid)
    {
        const qint64 end = auction(id).value(u"end").toObject().value(u"ms").toInteger();
        return double(end - bid.toObject().value(u"at").toObject().value(u"ms").toInteger()) / 1000.0;
    }
    QString setting(const QString& section, const QString& key) const
    {
        return IniFile::getIniValue(section, key, settings);
    }

    test::TempDir folder;
    QString settings;
    quint16 port = 0;
    QProcess simulator;
    QProcess program;
    // The program's standard error so far; decoded whole, as a read may end inside a character.
    QByteArray errorBytes;
    QString errorText() const { return QString::fromUtf8(errorBytes); }
};

TEST_F(ProgramEndToEnd, BidsAtTheChosenSecondsStopsAFullGroupAndKeepsEverythingAfterACleanExit)
{
    startProgram();
    const QStringList ids{u"a100000001"_qs, u"a100000002"_qs, u"a100000003"_qs, u"a100000004"_qs};
    const QString groupLimited = u"a100000004 > グルーピングによる制限の為、入札へはいきません。"_qs;
    // Every auction closed, the program has taken in the win that fills group A and has seen the last
    // auction end.
    const bool done = QTest::qWaitFor(
        [&] {
            for (const QString& id : ids) {
                if (!auction(id).value(u"closed").toBool())
                    return false;
            }
            return setting(u"Grouping Count"_qs, u"Aw"_qs) == u"1"_qs && errorText().contains(groupLimited);
        },
        60000);
    ASSERT_EQ(program.state(), QProcess::Running) << errorText().toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM); // the desktop session ends
    ASSERT_TRUE(program.waitForFinished(15000));
    errorBytes += program.readAllStandardError();
    const QString output = errorText();
    ASSERT_TRUE(done) << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const struct
    {
        QString id;
        qint64 amount;
        int lead;
    } expected[] = {{u"a100000001"_qs, 1500, 8}, // 一発: the limit
                    {u"a100000002"_qs, 1100, 10}, // じわじわ: the price plus one unit
                    {u"a100000003"_qs, 900, 6}};
    for (const auto& e : expected) {
        const QJsonArray bids = ownBids(e.id);
        ASSERT_EQ(bids.size(), 1) << e.id.toStdString() << "\n" << output.toStdString();
        EXPECT_EQ(bids[0].toObject().value(u"amount").toInteger(), e.amount) << e.id.toStdString();
        const double before = secondsBeforeEnd(e.id, bids[0]);
        EXPECT_GT(before, 0.0) << e.id.toStdString();
        // The bid is timed to arrive at the moment from the measured round trip, so it may come a little
        // before it, never by more than the timing's allowance.
        EXPECT_LE(before, e.lead + ArrivalAllowanceSeconds) << e.id.toStdString();
    }
    EXPECT_TRUE(ownBids(u"a100000004"_qs).isEmpty()) << "the group was full";
    EXPECT_EQ(auction(u"a100000001"_qs).value(u"winners").toArray().first().toString(), u"alice"_qs);
    EXPECT_EQ(auction(u"a100000002"_qs).value(u"winners").toArray().first().toString(), u"rival"_qs);

    // The log lines, as the program writes them to its standard error too.
    EXPECT_TRUE(output.contains(u"a100000001 > 入札価格(1,500円)、 入札個数(1) 入札完了"_qs)) << output.toStdString();
    EXPECT_TRUE(
        output.contains(u"a100000002 > 入札価格(1,100円)、 入札個数(1) あなたの入札は、最高額入札ではありません。"_qs))
        << output.toStdString();

    // Registrations and group counts are still in the file after the exit.
    for (const QString& id : ids)
        EXPECT_FALSE(setting(u"AuctionID"_qs, id).isEmpty()) << id.toStdString();
    EXPECT_EQ(setting(u"AuctionID"_qs, u"a100000002"_qs), u"3000,10,1,じわじわ,"_qs);
    EXPECT_EQ(setting(u"Grouping"_qs, u"a100000003"_qs), u"A*"_qs);
    EXPECT_EQ(setting(u"Grouping"_qs, u"a100000004"_qs), u"A"_qs);
    EXPECT_EQ(setting(u"Grouping Count"_qs, u"A"_qs), u"1"_qs);
}

} // namespace
