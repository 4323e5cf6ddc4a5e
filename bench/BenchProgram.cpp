/*
 * Drives a whole program instance without visible windows for benchmarks. start builds the context
 * and core, registers hidden windows for the interface keywords, wires the logic, driver and
 * window allocators, sends the start message and waits for sign-in. tick, send and message then
 * feed the Main form through the core, while siteBusy and cell let a caller poll progress and read
 * the auction list. settingsText, fetchResult and writeSettings produce input data in the forms
 * the program reads. stop tears down in a fixed order and also runs from the destructor.
 */
#include "BenchProgram.h"

#include "common/TextCodec.h"
#include "common/TextEncryption.h"
#include "engine/ProgramLogics.h"
#include "engine/queues/QueueWindow.h"
#include "framework/DataBag.h"
#include "framework/DriverFactory.h"
#include "framework/FormBridge.h"
#include "framework/LogicManager.h"
#include "framework/WindowFactory.h"
#include "liststore/RowsetDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <algorithm>

namespace velmoro {

namespace {

// A window with no content whose bridge registers it as a standalone form that is hidden by
// default.
class SilentWindow : public QWidget
{
public:
    SilentWindow()
    {
        // The bridge is parented to the window, so Qt deletes it together with the window.
        auto* bridge = new FormBridge(this);
        bridge->setFormDesignType(FormBridge::StandAloneWindow);
        bridge->setDefaultVisible(false);
    }
};

} // namespace

BenchProgram::BenchProgram(AuctionSession& session, QString settingsPath, bool realQueues)
    : m_session(session)
    , m_settingsPath(std::move(settingsPath))
    , m_realQueues(realQueues)
{
}

BenchProgram::~BenchProgram()
{
    stop();
}

void BenchProgram::start()
{
    m_context = std::make_unique<ProgramContext>(m_session);
    m_context->settingsPath = m_settingsPath;
    m_core = std::make_unique<ProgramCore>();
    auto windows = std::make_shared<WindowFactory>();
    QStringList silent{QStringLiteral("Main"),
                       QStringLiteral("メインパネル"),
                       QStringLiteral("ログ"),
                       QStringLiteral("グルーピング"),
                       QStringLiteral("ユーザー登録"),
                       QStringLiteral("Bidブラウザ")};
    // With real queues, the three queue keywords get their own windows. Otherwise they join the
    // silent list and are served by SilentWindow like the rest.
    if (m_realQueues)
        ProgramLogics::registerQueueWindows(*windows, *m_context);
    else
        silent << QStringLiteral("ヤフオク情報キュー") << QStringLiteral("ヤフオク入札キュー")
               << QStringLiteral("ヤフオク入札確認キュー");
    for (const QString& keyword : silent)
        windows->add(keyword, [] { return std::make_unique<SilentWindow>(); });
    m_core->setLogicAllocator(ProgramLogics::all(*m_context));
    m_core->setIFDriverAllocator(std::make_shared<DriverFactory>());
    m_core->setIFAllocator(windows);
    m_core->sendMessage(QStringLiteral("Main"), QStringLiteral("開始"));
    // The sign-in runs beside the start; the figures begin once it has ended.
    QElapsedTimer waited;
    waited.start();
    // Polls the Main bag's login-status field while it still reads "接続中", pumping events in 5 ms
    // slices so the sign-in can progress. It gives up after 30 s, so start can return while
    // sign-in is still pending.
    while (m_core->mainDataBag()
                   .value(QString(), QStringLiteral("Main"), QStringLiteral("ログイン状況"), QString())
                   .toString()
               == QStringLiteral("接続中")
           && waited.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BenchProgram::stop()
{
    // The core goes first, and posted deferred deletes are flushed before the context is released,
    // because the logics were built with a reference to the context. A second call only resets
    // pointers that are already empty.
    m_core.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_context.reset();
}

void BenchProgram::tick() const
{
    m_core->sendMessage(QStringLiteral("Main"), QStringLiteral("MSGカウントダウン"));
}

void BenchProgram::send(const QString& keyword, const QString& text) const
{
    send(keyword, Value(text));
}

void BenchProgram::send(const QString& keyword, const Value& value) const
{
    // Data goes to the Main form with an empty index key.
    m_core->sendData(QStringLiteral("Main"), keyword, QString(), value);
}

void BenchProgram::message(const QString& text) const
{
    m_core->sendMessage(QStringLiteral("Main"), text);
}

bool BenchProgram::siteBusy() const
{
    // Busy while the context has open site accesses or any top-level QueueWindow reports that it
    // is not idle; a SilentWindow is no QueueWindow and never counts.
    if (m_context && m_context->access.openAccesses() > 0)
        return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](QWidget* window) {
        const auto* queue = dynamic_cast<QueueWindow*>(window);
        return queue && !queue->isIdle();
    });
}

std::shared_ptr<RowsetDocument> BenchProgram::auctionList() const
{
    // Null when the logic holds no such list or the list is not a RowsetDocument; cell then gives
    // "".
    return std::dynamic_pointer_cast<RowsetDocument>(
        m_core->logicManager().getListFromLogic(QStringLiteral("オークション入札リストXML")));
}

QString BenchProgram::cell(int row, const QString& field) const
{
    auto list = auctionList();
    return list ? list->list(Value(field), row).toString() : QString();
}

QString BenchProgram::auctionId(int i)
{
    // The id is "b" followed by nine digits: 0 gives b100000000 and 42 gives b100000042.
    return QStringLiteral("b%1").arg(100000000 + i);
}

QString BenchProgram::fetchResult(int i, const QDateTime& start, const QString& titleTail)
{
    // Each lot ends 3600+i seconds after start, so end times lie one second apart in order of i.
    const QString end = start.addSecs(3600 + i).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // Fifteen fields joined by CRLF; the seller cycles over 37 names, the rival over 11, and the
    // count over 0 to 8.
    return QStringList{auctionId(i),
                       QStringLiteral("出品物 %1 美品 送料無料").arg(i) + titleTail,
                       QStringLiteral("seller%1").arg(i % 37),
                       QString::number(1000 + i),
                       QStringLiteral("rival%1").arg(i % 11),
                       QStringLiteral("1"),
                       QString::number(i % 9),
                       QStringLiteral("100"),
                       QStringLiteral("100"),
                       QString(),
                       end,
                       QStringLiteral("有"),
                       QStringLiteral("無"),
                       QString::number(3600 + i),
                       end}
        .join(QStringLiteral("\r\n"));
}

QString BenchProgram::settingsText(const QString& proxy, int auctions)
{
    QString text = QStringLiteral("[Application Setting]\r\nProxy=%1\r\nLoginID=alice\r\nEncodedPasswd=%2\r\n")
                       .arg(proxy, TextEncryption::encodePassword(QStringLiteral("secret")));
    text += QStringLiteral("[AuctionID]\r\n");
    // Each line reads id=price,15,1,mode, with the price 1500+i. Lots with i divisible by 3 get
    // じわじわ and the others 一発; for example, i=0 gives b100000000=1500,15,1,じわじわ,
    for (int i = 0; i < auctions; ++i)
        text += auctionId(i) + QStringLiteral("=%1,15,1,%2,\r\n").arg(1500 + i).arg(i % 3 ? "一発" : "じわじわ");
    return text;
}

void BenchProgram::writeSettings(const QString& path, const QString& text)
{
    QFile file(path);
    // The text is written as CP932. Any failure to open or write aborts the process through qFatal
    // instead of returning.
    if (!file.open(QIODevice::WriteOnly) || file.write(TextCodec::toCp932(text)) < 0)
        qFatal("cannot write the settings file");
}

} // namespace velmoro
