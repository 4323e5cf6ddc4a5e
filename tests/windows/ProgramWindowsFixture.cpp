#include "ProgramWindowsFixture.h"

#include "common/IniFile.h"
#include "common/TextEncryption.h"
#include "engine/ProgramLogics.h"
#include "framework/DataBag.h"
#include "framework/DriverFactory.h"
#include "framework/FormDriver.h"
#include "framework/InterfaceManager.h"
#include "framework/WindowFactory.h"
#include "windows/PanelWindows.h"

#include <QApplication>
#include <QTest>

namespace velmoro::test {

using namespace velmoro::testkit;

void ProgramWindowsTest::SetUp()
{
    SiteFixture::SetUp();
    // Modal questions are answered from the scripted queue; TearDown installs nullptr again before
    // the fixture's members go.
    ModalAnswers::install(&answers);
    // Must come before the first set call below, which writes into this file.
    settings = folder.file(u"velmoro.ini"_qs);
    set(u"Application Setting"_qs, u"Proxy"_qs, u"127.0.0.1:%1"_qs.arg(port()));
}

void ProgramWindowsTest::TearDown()
{
    // The site closes first, the program is torn down while the scripted answers are still
    // installed, and the base teardown comes last.
    closeDownSite();
    stop();
    ModalAnswers::install(nullptr);
    SiteFixture::TearDown();
}

void ProgramWindowsTest::set(const QString& section, const QString& key, const QString& value)
{
    // A failed write ends only this helper, since an ASSERT returns from the function it is in;
    // the calling test goes on.
    ASSERT_TRUE(IniFile::setIniValue(section, key, value, settings));
}

QString ProgramWindowsTest::get(const QString& section, const QString& key) const
{
    return IniFile::getIniValue(section, key, settings);
}

// Only the password is encoded; with both keys present, start finds an account and the account
// window stays closed.
void ProgramWindowsTest::storeAccount()
{
    set(u"Application Setting"_qs, u"LoginID"_qs, u"alice"_qs);
    set(u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::encodePassword(u"secret"_qs));
}

void ProgramWindowsTest::start()
{
    program = std::make_unique<ProgramContext>(session());
    // The path is set before ProgramLogics::all receives the context below.
    program->settingsPath = settings;
    core = std::make_unique<ProgramCore>();
    auto windows = std::make_shared<WindowFactory>();
    // Main gets a recording frame in place of the real main window, and each of the three queue
    // areas gets a stand-alone recording window.
    windows->add(u"Main"_qs, [this] { return std::make_unique<TestFrame>(journal); });
    for (const QString& queue : {u"ヤフオク情報キュー"_qs, u"ヤフオク入札キュー"_qs, u"ヤフオク入札確認キュー"_qs})
        windows->add(queue,
                     [this] { return std::make_unique<TestWindow>(journal, FormBridge::StandAloneWindow, false); });
    PanelWindows::addTo(*windows);
    // All three allocators are in place before the first message reaches the core.
    core->setLogicAllocator(ProgramLogics::all(*program));
    core->setIFDriverAllocator(std::make_shared<DriverFactory>());
    core->setIFAllocator(windows);
    core->sendMessage(u"Main"_qs, u"開始"_qs);
    QApplication::processEvents();
    // The sign-in at the start runs beside it; the tests look on once it has ended.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            // Polls for up to 30 seconds; a status that was never set reads as an empty string,
            // which already differs from 接続中 and ends the wait at once.
            return core->mainDataBag().value(QString(), u"Main"_qs, u"ログイン状況"_qs, QString()).toString()
                != u"接続中"_qs;
        },
        30000));
}

void ProgramWindowsTest::stop()
{
    // The core goes first and its deferred deletions are flushed, so no window outlives it; the
    // context its logics were built from is released last.
    core.reset();
    FrameworkHarness::flushDeletions();
    program.reset();
}

QWidget* ProgramWindowsTest::loaded(const QString& area) const
{
    // The static_cast takes the interface manager to be an InterfaceManager. The area keyword
    // serves as both search keys, and qobject_cast yields nullptr when nothing is found or the
    // match is not a FormDriver.
    auto* manager = static_cast<InterfaceManager*>(core->interfaceManager());
    auto* driver = qobject_cast<FormDriver*>(manager->registry().searchInterface(QString(), area, area).get());
    return driver ? driver->interface() : nullptr;
}

QWidget* ProgramWindowsTest::host(const QString& area) const
{
    // Same lookup as loaded, but returns the driver's host rather than its window.
    auto* manager = static_cast<InterfaceManager*>(core->interfaceManager());
    auto* driver = qobject_cast<FormDriver*>(manager->registry().searchInterface(QString(), area, area).get());
    return driver ? driver->host() : nullptr;
}

Value ProgramWindowsTest::mainValue(const QString& keyword) const
{
    // A keyword that was never set comes back as the empty-string default.
    return core->mainDataBag().value(QString(), u"Main"_qs, keyword, QString());
}

// The lead time, count and 一発 method are fixed. For example, limitYen 1500 reaches 設定価格 as
// Currency::fromYen(1500) before BT登録更新 is pressed.
void ProgramWindowsTest::registerAuction(const QString& id, qint64 limitYen)
{
    core->sendData(u"Main"_qs, u"オークションID"_qs, QString(), Value(id));
    core->sendData(u"Main"_qs, u"設定価格"_qs, QString(), Value(Currency::fromYen(limitYen)));
    core->sendData(u"Main"_qs, u"設定時間"_qs, QString(), Value::integer(15));
    core->sendData(u"Main"_qs, u"設定個数"_qs, QString(), Value::integer(1));
    core->sendData(u"Main"_qs, u"OP入札方法"_qs, QString(), Value(u"一発"_qs));
    core->sendMessage(u"Main"_qs, u"BT登録更新"_qs);
}

void ProgramWindowsTest::tick()
{
    core->sendMessage(u"Main"_qs, u"MSGカウントダウン"_qs);
}

void ProgramWindowsTest::fetched(const QString& id, qint64 priceYen, int remaining)
{
    // With the clock at 12:00:00 and remaining 20, end is 12:00:20 in yyyy/MM/dd HH:mm:ss form. It
    // fills both end fields, and 20 also goes in as the remaining seconds.
    const QString end = clock().currentDateTime().addSecs(remaining).toString(u"yyyy/MM/dd HH:mm:ss"_qs);
    const QStringList lines{id,
                            u"品 "_qs + id,
                            u"seller"_qs,
                            QString::number(priceYen),
                            u""_qs,
                            u"1"_qs,
                            u"1"_qs,
                            u"100"_qs,
                            u"100"_qs,
                            u""_qs,
                            end,
                            u"有"_qs,
                            u"無"_qs,
                            QString::number(remaining),
                            end};
    // The fifteen lines reach Main's Get最新情報 as one CRLF-joined string.
    core->sendData(u"Main"_qs, u"Get最新情報"_qs, QString(), Value(lines.join(u"\r\n"_qs)));
}

} // namespace velmoro::test
