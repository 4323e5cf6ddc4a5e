#include "support/SiteFixture.h"
#include "support/TempDir.h"
#include "support/WindowTestKit.h"

#include "common/IniFileControl.h"
#include "common/TextCodec.h"
#include "engine/AccountLogic.h"
#include "engine/GroupingLogic.h"
#include "engine/MainLogic.h"
#include "engine/PanelLogic.h"
#include "engine/ProgramContext.h"
#include "engine/RecXMLDomWrap.h"
#include "engine/TextEncryption.h"
#include "framework/CorvelCoreClass.h"
#include "framework/DataBag.h"
#include "framework/IFAllocator.h"
#include "framework/IFDriverAllocator.h"
#include "framework/LogicAllocator.h"
#include "framework/LogicManagerClass.h"

#include <QDir>
#include <QFile>

using namespace velmoro;
using namespace velmoro::testkit;

namespace {

const QString Windows[] = {u"Main"_qs,
                           u"メインパネル"_qs,
                           u"ログ"_qs,
                           u"グルーピング"_qs,
                           u"ユーザー登録"_qs,
                           u"Bidブラウザ"_qs,
                           u"ヤフオク情報キュー"_qs,
                           u"ヤフオク入札キュー"_qs};

// The main logic with its real panel, grouping and account logics, recording windows in place of every
// window (the queues included), the simulator as the site and a settings file in a scratch folder.
class MainLogicTest : public test::SiteFixture
{
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        ModalAnswers::install(&answers);
        settings = folder.file(u"velmoro.ini"_qs);
        set(u"Application Setting"_qs, u"Proxy"_qs, u"127.0.0.1:%1"_qs.arg(port()));
        set(u"Application Setting"_qs, u"LoginID"_qs, u"alice"_qs);
        set(u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::EncodePassword(u"secret"_qs));
    }
    void TearDown() override
    {
        stop();
        ModalAnswers::install(nullptr);
        SiteFixture::TearDown();
    }

    void set(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(IniFileControl::SetIniValue(section, key, value, settings));
    }
    QString get(const QString& section, const QString& key) const
    {
        return IniFileControl::GetIniValue(section, key, settings);
    }

    void start()
    {
        program = std::make_unique<ProgramContext>(session());
        program->settingsPath = settings;
        core = std::make_unique<CorvelCoreClass>();
        auto logic = std::make_shared<LogicAllocator>();
        logic->Register(u"Main"_qs, [this] { return std::make_unique<MainLogic>(*program); });
        logic->Register(u"メインパネル"_qs, [] { return std::make_unique<PanelLogic>(u"メインパネル"_qs, true); });
        logic->Register(u"ログ"_qs, [] { return std::make_unique<PanelLogic>(u"ログ"_qs, false); });
        logic->Register(u"グルーピング"_qs, [] { return std::make_unique<GroupingLogic>(); });
        logic->Register(u"ユーザー登録"_qs, [this] { return std::make_unique<AccountLogic>(*program); });
        auto windows = std::make_shared<IFAllocator>();
        for (const QString& keyword : Windows)
            windows->Register(
                keyword, [this] { return std::make_unique<TestWindow>(journal, FormBridge::StandAloneWindow, false); });
        core->SetLogicAllocator(logic);
        core->SetIFDriverAllocator(std::make_shared<IFDriverAllocator>());
        core->SetIFAllocator(windows);
        // The queue windows stand in recording form: requests to them are what the tests look at.
        for (const QString& queue : {u"ヤフオク情報キュー"_qs, u"ヤフオク入札キュー"_qs})
            core->RelayLoadInterface(QString(), queue, queue);
        core->SendMessage(u"Main"_qs, u"開始"_qs);
    }
    void stop()
    {
        core.reset();
        FrameworkHarness::flushDeletions();
        program.reset();
    }

    void tick() { core->SendMessage(u"Main"_qs, u"MSGカウントダウン"_qs); }
    void toolbar(const QString& id, qint64 limit, int lead = 15, const QString& method = u"一発"_qs, int quantity = 1)
    {
        core->SendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(id));
        core->SendData(u"Main"_qs, u"設定価格"_qs, QString(), Value(Currency::fromYen(limit)));
        core->SendData(u"Main"_qs, u"設定時間"_qs, QString(), Value(qint32(lead)));
        core->SendData(u"Main"_qs, u"設定個数"_qs, QString(), Value(qint32(quantity)));
        core->SendData(u"Main"_qs, u"OP入札方法"_qs, QString(), Value(method));
    }
    void registerAuction(const QString& id, qint64 limit, int lead = 15, const QString& method = u"一発"_qs)
    {
        toolbar(id, limit, lead, method);
        core->SendMessage(u"Main"_qs, u"BT登録更新"_qs);
    }
    void result(const QString& keyword, const QString& text)
    {
        core->SendData(u"Main"_qs, keyword, QString(), Value(text));
    }
    // A fetch result as the fetch queue words it: the end is remaining seconds from now.
    void fetched(const QString& id, qint64 price, const QString& bidders, int remaining)
    {
        const QDateTime end = clock().currentDateTime().addSecs(remaining);
        result(u"Get最新情報"_qs,
               QStringList{id,
                           u"品 "_qs + id,
                           u"seller"_qs,
                           QString::number(price),
                           bidders,
                           u"1"_qs,
                           u"1"_qs,
                           u"100"_qs,
                           u"100"_qs,
                           u""_qs,
                           end.toString(u"yyyy/MM/dd HH:mm:ss"_qs),
                           u"有"_qs,
                           u"無"_qs,
                           QString::number(remaining),
                           end.toString(u"yyyy/MM/dd HH:mm:ss"_qs)}
                   .join(u"\r\n"_qs));
    }

    Value mainValue(const QString& keyword) const
    {
        return core->MainDataBag().value(QString(), u"Main"_qs, keyword, QString());
    }
    std::shared_ptr<RecXMLDomWrap> list(const QString& keyword = u"オークション入札リストXML"_qs) const
    {
        return std::dynamic_pointer_cast<RecXMLDomWrap>(core->LogicManager().GetListFromLogic(keyword));
    }
    QString cell(const QString& id, const QString& field) const
    {
        auto l = list();
        const int row = l->SearchIndex(Value(u"オークションID"_qs), Value(id));
        return row < 0 ? u"<none>"_qs : l->List(Value(field), row).toString();
    }
    QStringList sent(const QString& window, const QString& keyword) const
    {
        const QString prefix = u"window %1 data %2|"_qs.arg(window, keyword);
        QStringList values;
        for (const QString& line : journal) {
            if (line.startsWith(prefix))
                values << line.mid(line.indexOf(u'=') + 1).section(u" ("_qs, 0, 0);
        }
        return values;
    }
    QStringList fetches() const { return sent(u"ヤフオク情報キュー"_qs, u"ヤフオク情報Push"_qs); }
    QStringList bids() const { return sent(u"ヤフオク入札キュー"_qs, u"ヤフオク入札Push"_qs); }
    QStringList logLines() const { return sent(u"ログ"_qs, u"ログ"_qs); }
    int signIns() const { return requested(u"/config/login"_qs).size(); }

    test::TempDir folder;
    QString settings;
    ScriptedAnswers answers;
    Journal journal;
    std::unique_ptr<ProgramContext> program;
    std::unique_ptr<CorvelCoreClass> core;
};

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
    ASSERT_EQ(list()->ListCount(), 1501);
    EXPECT_EQ(list()->List(Value(u"オークションID"_qs), 0).toString(), u"x000000000"_qs);
    EXPECT_EQ(list()->List(Value(u"オークションID"_qs), 1500).toString(), u"short1"_qs);
    EXPECT_EQ(cell(u"x000000003"_qs, u"グループ"_qs), u"B*"_qs);
    EXPECT_EQ(cell(u"x000000003"_qs, u"OP入札方法"_qs), u"じわじわ"_qs);
    EXPECT_EQ(cell(u"short1"_qs, u"OP入札方法"_qs), u"一発"_qs);
    EXPECT_EQ(cell(u"short1"_qs, u"Disp設定価格"_qs), u"700"_qs);
    EXPECT_EQ(cell(u"x000000001"_qs, u"Disp設定時間"_qs), u"20秒前"_qs);
    // The proxy of the settings file is what the site session uses.
    EXPECT_EQ(session().Proxy(), u"127.0.0.1:%1"_qs.arg(port()));
}

TEST_F(MainLogicTest, RegistrationsSurviveARestart)
{
    start();
    registerAuction(u"s100000001"_qs, 1500);
    registerAuction(u"e100000002"_qs, 3000, 60, u"じわじわ"_qs);
    core->SendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(u"e100000002"_qs));
    core->SendData(u"Main"_qs, u"グループ"_qs, QString(), Value(u"C"_qs));
    core->SendMessage(u"Main"_qs, u"MSGグループ更新"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u"1500,15,1,一発,"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"e100000002"_qs), u"3000,60,1,じわじわ,"_qs);
    EXPECT_EQ(get(u"Grouping"_qs, u"e100000002"_qs), u"C"_qs);
    stop();
    journal.clear();
    start();
    ASSERT_EQ(list()->ListCount(), 2);
    EXPECT_EQ(list()->List(Value(u"オークションID"_qs), 0).toString(), u"s100000001"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"グループ"_qs), u"C"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"設定価格"_qs), u"3000"_qs);
    EXPECT_EQ(cell(u"e100000002"_qs, u"入札フラグ"_qs), u""_qs); // not stored: counts as 0
    // Deleting removes the entries too.
    core->SendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(u"e100000002"_qs));
    core->SendMessage(u"Main"_qs, u"BT削除"_qs);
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
    EXPECT_EQ(list()->ListCount(), 0);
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

TEST_F(MainLogicTest, IdenticalResultsInARowAreEachLoggedAndApplied)
{
    start();
    const QString answer = u"s100000001\r\n1500\r\n1\r\nあなたの入札は、最高額入札ではありません。"_qs;
    result(u"Get入札結果"_qs, answer);
    result(u"Get入札結果"_qs, answer);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(
        lines.at(0),
        u"2024/03/10 12:00:00 s100000001 > 入札価格(1,500円)、 入札個数(1) あなたの入札は、最高額入札ではありません。"_qs);
    EXPECT_EQ(fetches(), (QStringList{u"s100000001"_qs, u"s100000001"_qs}));
}

TEST_F(MainLogicTest, AFailedSignInStopsTheCountdownUntilASignInSucceeds)
{
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::EncodePassword(u"wrong"_qs));
    start();
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"失敗"_qs);
    registerAuction(u"s100000001"_qs, 1500);
    tick();
    EXPECT_TRUE(fetches().isEmpty());
    EXPECT_EQ(cell(u"s100000001"_qs, u"状態"_qs), u""_qs);
    core->SendData(u"Main"_qs, u"Passwd"_qs, QString(), Value(u"secret"_qs));
    core->SendMessage(u"Main"_qs, u"BT再ログイン"_qs);
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    tick();
    EXPECT_EQ(fetches(), QStringList{u"s100000001"_qs});
}

TEST_F(MainLogicTest, TheNextSignInComesOneSecondAfterItsTime)
{
    start();
    const int first = signIns();
    ASSERT_GE(first, 1);
    clock().advance(86400); // exactly the scheduled second
    tick();
    EXPECT_EQ(signIns(), first);
    clock().advance(1);
    tick();
    EXPECT_GT(signIns(), first);
    EXPECT_EQ(mainValue(u"ログイン状況"_qs).toString(), u"成功"_qs);
    EXPECT_EQ(mainValue(u"次回ログイン時間"_qs).toString(), u"2024/03/12 12:00:01"_qs);
}

TEST_F(MainLogicTest, AWinFillsItsGroupOnceAndStopsTheOthers)
{
    start();
    core->SendData(u"Main"_qs, u"更新グルーピング購入個数"_qs, u"A"_qs, Value::integer(1));
    for (const QString& id : {u"s100000001"_qs, u"u100000003"_qs, u"r100000005"_qs}) {
        registerAuction(id, 1500);
        core->SendData(u"Main"_qs, u"グループ"_qs, QString(), Value(u"A"_qs));
        core->SendMessage(u"Main"_qs, u"MSGグループ更新"_qs);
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
    EXPECT_EQ(list()->ListCount(), 2); // kept in memory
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

} // namespace
