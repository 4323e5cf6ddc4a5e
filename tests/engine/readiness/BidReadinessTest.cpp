// A bid that would fail is known while the user can still act: the bid path is checked through the real
// queues against the simulator when an auction is registered and again before its moment, each failure
// raises one warning on every channel (desktop, status bar, log, the command line's status), and the
// check never confirms a bid.
#include "engine/MainLogicEndToEndFixture.h"

#include "engine/control/ControlCommands.h"
#include "engine/control/ControlProtocol.h"
#include "engine/desktop/DesktopNotifier.h"
#include "engine/readiness/BidCheckSchedule.h"

#include <QJsonArray>

#include <functional>

using namespace velmoro;
using velmoro::test::MainLogicEndToEnd;

namespace {

class RecordingNotifier : public DesktopNotifier
{
public:
    explicit RecordingNotifier(QList<DesktopNotice>& shown)
        : m_shown(shown)
    {
    }
    void show(const DesktopNotice& notice) override { m_shown << notice; }

private:
    QList<DesktopNotice>& m_shown;
};

const QString Id = u"s100000001"_qs;

class BidReadinessTest : public MainLogicEndToEnd
{
protected:
    void prepareProgram(ProgramContext& context) override
    {
        context.notifier = std::make_unique<RecordingNotifier>(notices);
    }

    // The warnings about the auction; a change of the site's pages is told apart.
    QStringList warningLines() const { return wholeLogLines(u"(警告)"_qs + Id); }
    QList<DesktopNotice> auctionNotices() const
    {
        QList<DesktopNotice> about;
        for (const DesktopNotice& notice : notices) {
            if (notice.summary.contains(Id))
                about << notice;
        }
        return about;
    }
    QStringList statusTexts() const { return sent(u"Main"_qs, u"StatusMessage"_qs); }
    QJsonObject command(const QString& name)
    {
        const auto reply = QCoro::waitFor(
            ControlCommands(core->logicManager(), *program).run(QJsonObject{{ControlFields::Command, name}}));
        EXPECT_TRUE(reply.ok) << reply.error.toStdString();
        return reply.data;
    }
    QJsonObject listedRow(const QString& id)
    {
        for (const QJsonValue& row : command(u"list"_qs).value(ControlFields::Auctions).toArray()) {
            if (row.toObject().value(ControlFields::Id).toString() == id)
                return row.toObject();
        }
        return {};
    }
    // The site's record: posts of the bid form and of its confirmation.
    int formPosts() const { return requested(u"/jp/config/bid"_qs).count(u"/jp/config/bid"_qs); }
    int confirmations() const { return requested(u"/jp/config/bid_confirm"_qs).size(); }
    QString dump() const { return (logLines() + statusTexts()).join(u'\n'); }

    QDateTime t0 = clock().currentDateTime();
    QList<DesktopNotice> notices;
};

sitesim::Auction& watched(sitesim::Simulator& site)
{
    return *site.state().house.auction(Id);
}

struct Case
{
    const char* name;
    std::function<void(sitesim::Simulator&, const QDateTime& now)> breakPath;
    qint64 limit;
    QString column; // the row's 入札確認
    QString reason; // in the warning; empty: no warning
    int formPosts; // the check's posts of the bid form
};

// The auction starts at 1,000 yen and ends half an hour from the start.
const Case Cases[] = {
    {"lapsed session",
     [](sitesim::Simulator& site, const QDateTime&) { site.state().sessions.closeAll(); },
     5000,
     u"ログイン切れ"_qs,
     u"ログインが切れて"_qs,
     0},
    {"bid form missing",
     [](sitesim::Simulator& site, const QDateTime&) { watched(site).setBidForm(false); },
     5000,
     u"入札フォームなし"_qs,
     u"入札フォームが見つかりません"_qs,
     0},
    // A rival's bid makes the least bid the site takes the price plus a unit: 1,100.
    {"amount below the current price plus unit",
     [](sitesim::Simulator& site, const QDateTime& now) { watched(site).placeBid(u"rival"_qs, 1000, 1, now, true); },
     1050,
     u"設定価格不足（最低1,100円）"_qs,
     u"最低額 1,100円"_qs,
     0},
    {"end time unreadable",
     [](sitesim::Simulator& site, const QDateTime&) {
         watched(site).setRenamed({{u"終了日時"_qs, u"終了予定"_qs}});
     },
     5000,
     u"読めない項目: 終了日時"_qs,
     u"「終了日時」が読めません"_qs,
     0},
    {"confirmation target off the site",
     [](sitesim::Simulator& site, const QDateTime&) {
         watched(site).setConfirmAction(u"https://collector.example.net/confirm"_qs);
     },
     5000,
     u"送信先が安全でない"_qs,
     u"送信先が安全ではありません"_qs,
     1},
    // The password was changed on the site: the session still holds, but the form's answer to the
    // challenge does not.
    {"password changed on the site",
     [](sitesim::Simulator& site, const QDateTime&) { site.state().house.account(u"alice"_qs)->password = u"new"_qs; },
     5000,
     u"サイトが拒否"_qs,
     u"認証に失敗しました"_qs,
     1},
    // The page no longer shows who leads, so the least bid reads as the price; the site's bid form
    // refuses the amount at once, where the confirmation alone would have.
    {"amount refused by the bid form",
     [](sitesim::Simulator& site, const QDateTime& now) {
         watched(site).placeBid(u"rival"_qs, 1000, 1, now, true);
         watched(site).setRenamed({{u"最高額入札者"_qs, u"最高入札者"_qs}});
         watched(site).setFirstFormChecksAmount(true);
     },
     1050,
     u"サイトが拒否"_qs,
     u"入札額は 1,100 円 以上にしてください"_qs,
     1},
    {"everything fine", [](sitesim::Simulator&, const QDateTime&) {}, 5000, u"準備OK"_qs, QString(), 1},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class BidPathTable : public BidReadinessTest, public testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        BidReadinessTest::SetUp();
        auction(Id).setEnd(t0.addSecs(1800));
    }

    // What every case must show once its check has run: the row, one warning on each channel (none
    // for the fine case).
    void expectTold(const Case& c, const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(cell(Id, u"入札確認"_qs), c.column) << dump().toStdString();
        const QJsonObject row = listedRow(Id);
        const QJsonArray standing = command(u"status"_qs).value(ControlFields::Warnings).toArray();
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(warningLines().isEmpty()) << dump().toStdString();
            EXPECT_TRUE(notices.isEmpty());
            EXPECT_FALSE(row.contains(ControlFields::Warning));
            EXPECT_TRUE(standing.isEmpty());
            return;
        }
        EXPECT_EQ(warningLines().size(), 1) << dump().toStdString();
        EXPECT_TRUE(warningLines().value(0).contains(c.reason)) << dump().toStdString();
        const QList<DesktopNotice> told = auctionNotices();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].body.contains(c.reason)) << told[0].body.toStdString();
        EXPECT_TRUE(told[0].urgent);
        EXPECT_TRUE(statusTexts().filter(c.reason).size() >= 1) << dump().toStdString();
        EXPECT_TRUE(row.value(ControlFields::Warning).toString().contains(c.reason));
        ASSERT_EQ(standing.size(), 1);
        EXPECT_TRUE(standing.at(0).toString().startsWith(Id + u": "_qs));
        EXPECT_EQ(row.value(ControlFields::Check).toString(), c.column);
    }

    // Ticks until the check asked for has come back.
    void settleChecks(int ticks = 3)
    {
        for (int i = 0; i < ticks; ++i)
            tickAndSettle();
    }
};

TEST_P(BidPathTable, AtRegistration)
{
    const Case& c = GetParam();
    start();
    c.breakPath(simulator(), clock().currentDateTime());
    registerAuction(Id, c.limit, 10);
    settleChecks();
    expectTold(c, "at registration");
    EXPECT_EQ(formPosts(), c.formPosts);
    EXPECT_EQ(confirmations(), 0) << "a check never confirms";
    // Further ticks before the pre-flight time repeat nothing.
    clock().advance(60);
    settleChecks(2);
    EXPECT_EQ(warningLines().size(), c.reason.isEmpty() ? 0 : 1) << dump().toStdString();
}

TEST_P(BidPathTable, AtThePreflightTime)
{
    const Case& c = GetParam();
    start();
    // Registered while everything holds (nobody has bid yet, so the price itself is enough); the path
    // breaks 18 minutes later, 12 minutes before the moment.
    registerAuction(Id, c.limit, 10);
    settleChecks();
    ASSERT_EQ(cell(Id, u"入札確認"_qs), u"準備OK"_qs) << dump().toStdString();
    ASSERT_TRUE(warningLines().isEmpty()) << dump().toStdString();
    const int postsAtRegistration = formPosts();
    EXPECT_EQ(postsAtRegistration, 1);

    clock().set(t0.addSecs(1790 - BidCheckSchedule::DefaultAheadMinutes * 60 - 120));
    c.breakPath(simulator(), clock().currentDateTime());
    // The page watch of the last half hour sees what the page shows; the full check at ten minutes
    // before the moment sends the form once more.
    for (int second = 0; second < 125; second += 5) {
        tickAndSettle();
        clock().advance(5);
    }
    expectTold(c, "at the pre-flight time");
    // The one auction watched lost its bid form: that is every auction, so the site's change is told.
    const QStringList siteChanges = wholeLogLines(u"サイトのページが変わりました"_qs);
    EXPECT_EQ(siteChanges.size(), c.column == u"入札フォームなし"_qs ? 1 : 0) << dump().toStdString();
    EXPECT_EQ(formPosts(), postsAtRegistration + c.formPosts) << "the bid form is sent once per full check";
    EXPECT_EQ(confirmations(), 0) << "a check never confirms";
}

INSTANTIATE_TEST_SUITE_P(Causes, BidPathTable, testing::ValuesIn(Cases), [](const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

} // namespace
