#pragma once

#include "support/SiteFixture.h"
#include "support/TempDir.h"
#include "support/WindowTestKit.h"

#include "common/IniFile.h"
#include "common/TextCodec.h"
#include "common/TextEncryption.h"
#include "engine/ProgramContext.h"
#include "engine/ProgramLogics.h"
#include "framework/DataBag.h"
#include "framework/DriverFactory.h"
#include "framework/LogicManager.h"
#include "framework/ProgramCore.h"
#include "framework/WindowFactory.h"
#include "liststore/RowsetDocument.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace velmoro::test {

using namespace velmoro::testkit;

inline const QString Windows[]
    = {u"Main"_qs, u"メインパネル"_qs, u"ログ"_qs, u"グルーピング"_qs, u"ユーザー登録"_qs, u"Bidブラウザ"_qs};
inline const QString FetchQueue = u"ヤフオク情報キュー"_qs;
inline const QString BidQueue = u"ヤフオク入札キュー"_qs;
inline const QString CheckQueue = u"ヤフオク入札確認キュー"_qs;

// The main logic with its real panel, grouping and account logics, recording windows in place of every
// window, the simulator as the site and a settings file in a scratch folder. The queues are recording
// windows too unless realQueues is set: then the real queue windows reach the simulator.
class MainLogicTest : public SiteFixture
{
protected:
    bool realQueues = false;
    // Windows a derived fixture registers itself in registerRealWindows instead of recording ones.
    QStringList realWindows;
    virtual void registerRealWindows(WindowFactory&) { }
    // What a derived fixture puts into the program before it starts (a notifier, a sleep lock).
    virtual void prepareProgram(ProgramContext&) { }

    void SetUp() override
    {
        SiteFixture::SetUp();
        ModalAnswers::install(&answers);
        settings = folder.file(u"velmoro.ini"_qs);
        set(u"Application Setting"_qs, u"Proxy"_qs, u"127.0.0.1:%1"_qs.arg(port()));
        set(u"Application Setting"_qs, u"LoginID"_qs, u"alice"_qs);
        set(u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::encodePassword(u"secret"_qs));
    }
    void TearDown() override
    {
        closeDownSite();
        stop();
        ModalAnswers::install(nullptr);
        SiteFixture::TearDown();
    }

    void set(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(IniFile::setIniValue(section, key, value, settings));
    }
    QString get(const QString& section, const QString& key) const
    {
        return IniFile::getIniValue(section, key, settings);
    }

    void start()
    {
        program = std::make_unique<ProgramContext>(session());
        program->settingsPath = settings;
        prepareProgram(*program);
        core = std::make_unique<ProgramCore>();
        auto windows = std::make_shared<WindowFactory>();
        QStringList recorded(std::begin(Windows), std::end(Windows));
        if (realQueues)
            ProgramLogics::registerQueueWindows(*windows, *program);
        else
            recorded << FetchQueue << BidQueue << CheckQueue; // requests to them are what the tests look at
        registerRealWindows(*windows);
        for (const QString& keyword : recorded) {
            if (!realWindows.contains(keyword))
                windows->add(keyword, [this] {
                    return std::make_unique<TestWindow>(journal, FormBridge::StandAloneWindow, false);
                });
        }
        core->setLogicAllocator(ProgramLogics::all(*program));
        core->setIFDriverAllocator(std::make_shared<DriverFactory>());
        core->setIFAllocator(windows);
        core->sendMessage(u"Main"_qs, u"開始"_qs);
        // The sign-in at the start runs beside it; the tests look on once it has ended.
        settleSignIn();
    }
    // A sign-in a message or a tick began runs beside the countdown: waits for its end.
    void settleSignIn()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !signingIn(); }, 30000));
    }
    bool signingIn() const
    {
        return core->mainDataBag().value(QString(), u"Main"_qs, u"ログイン状況"_qs, QString()).toString()
            == u"接続中"_qs;
    }
    void stop()
    {
        core.reset();
        FrameworkHarness::flushDeletions();
        program.reset();
    }

    void tick() { core->sendMessage(u"Main"_qs, u"MSGカウントダウン"_qs); }
    void toolbar(const QString& id, qint64 limit, int lead = 15, const QString& method = u"一発"_qs, int quantity = 1)
    {
        core->sendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(id));
        core->sendData(u"Main"_qs, u"設定価格"_qs, QString(), Value(Currency::fromYen(limit)));
        core->sendData(u"Main"_qs, u"設定時間"_qs, QString(), Value(qint32(lead)));
        core->sendData(u"Main"_qs, u"設定個数"_qs, QString(), Value(qint32(quantity)));
        core->sendData(u"Main"_qs, u"OP入札方法"_qs, QString(), Value(method));
    }
    void registerAuction(const QString& id, qint64 limit, int lead = 15, const QString& method = u"一発"_qs)
    {
        toolbar(id, limit, lead, method);
        core->sendMessage(u"Main"_qs, u"BT登録更新"_qs);
    }
    void result(const QString& keyword, const QString& text)
    {
        core->sendData(u"Main"_qs, keyword, QString(), Value(text));
    }
    // A fetch result as the fetch queue words it: the end is remaining seconds from now (and, pinned
    // closer, pastTheSecondMs more), as local time and as an instant.
    void fetched(const QString& id, qint64 price, const QString& bidders, int remaining, int pastTheSecondMs = 0)
    {
        const QDateTime end = clock().currentDateTime().addSecs(remaining).addMSecs(pastTheSecondMs);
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
                           end.toString(u"yyyy/MM/dd HH:mm:ss"_qs),
                           QString::number(end.toMSecsSinceEpoch()),
                           u"200"_qs, // the page came, every field read
                           QString()}
                   .join(u"\r\n"_qs));
    }

    Value mainValue(const QString& keyword) const
    {
        return core->mainDataBag().value(QString(), u"Main"_qs, keyword, QString());
    }
    std::shared_ptr<RowsetDocument> list(const QString& keyword = u"オークション入札リストXML"_qs) const
    {
        return std::dynamic_pointer_cast<RowsetDocument>(core->logicManager().getListFromLogic(keyword));
    }
    QString cell(const QString& id, const QString& field) const
    {
        auto l = list();
        const int row = l->searchIndex(Value(u"オークションID"_qs), Value(id));
        return row < 0 ? u"<none>"_qs : l->list(Value(field), row).toString();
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
    QStringList checks() const { return sent(CheckQueue, u"ヤフオク入札確認Push"_qs); }
    QStringList logLines() const { return sent(u"ログ"_qs, u"ログ"_qs); }
    // Whole log lines holding part (logLines keeps only what comes before a " (").
    QStringList wholeLogLines(const QString& part) const
    {
        const QString prefix = u"window ログ data ログ|"_qs;
        QStringList lines;
        for (const QString& line : journal) {
            if (line.startsWith(prefix) && line.contains(part))
                lines << line.mid(line.indexOf(u'=') + 1);
        }
        return lines;
    }
    int signIns() const { return requested(u"/config/login"_qs).size(); }

    test::TempDir folder;
    QString settings;
    ScriptedAnswers answers;
    Journal journal;
    std::unique_ptr<ProgramContext> program;
    std::unique_ptr<ProgramCore> core;
};

} // namespace velmoro::test
