// The program on a real X server (Xvfb, started by the test) typed into with real X key events
// (xdotool): the auction ID, Tab, the price while the look-up of the ID still runs, Tab on to
// 登録/更新 and Enter. The settings file must then hold the typed price, for ASCII digits and for the
// full-width digits a Japanese input method types.
#include "support/ProgramLaunch.h"
#include "support/SimTestClient.h"
#include "support/TempDir.h"

#include "common/IniFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace velmoro;

namespace {

const char* const Scenario = R"({
    "name": "desktop-end-to-end",
    "accounts": [{"id": "alice", "password": "secret"}],
    "auctions": [
        {"id": "a200000001", "title": "半角で入力する品", "startPrice": 1000, "bidUnit": 100, "endsIn": 3600},
        {"id": "a200000002", "title": "全角で入力する品", "startPrice": 1000, "bidUnit": 100, "endsIn": 3600}
    ],
    "client": {"account": "alice"}
})";

constexpr int LookUpDelayMs = 1500;

class DesktopEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xvfb = QStandardPaths::findExecutable(u"Xvfb"_qs);
        xdotool = QStandardPaths::findExecutable(u"xdotool"_qs);
        ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is a test package (scripts/packages.txt)";
        ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is a test package (scripts/packages.txt)";
        startDisplay();
        startSimulator();
    }
    void TearDown() override
    {
        for (QProcess* process : {&program, &simulator, &display}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    void startDisplay()
    {
        // -displayfd: the server picks a free display and tells its number once it accepts clients.
        display.start(
            xvfb, {u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs, u"1280x900x24"_qs, u"-nolisten"_qs, u"tcp"_qs});
        ASSERT_TRUE(display.waitForStarted(10000));
        QByteArray number;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                number += display.readAllStandardOutput();
                return number.contains('\n');
            },
            15000));
        displayName = u":"_qs + QString::fromLatin1(number.trimmed());
    }
    void startSimulator()
    {
        settings = folder.file(u"velmoro.ini"_qs);
        port = test::launchSimulator(simulator, QStringLiteral(VELMORO_SITESIM), folder, Scenario, settings);
        ASSERT_NE(port, 0);
    }
    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_qs, displayName);
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        environment.remove(u"QT_IM_MODULE"_qs);
        environment.remove(u"WAYLAND_DISPLAY"_qs);
        // A session of its own, as on another desktop: the single-instance check does not meet a program
        // another test runs meanwhile.
        const QString runtime = test::privateRuntimeFolder(folder);
        ASSERT_FALSE(runtime.isEmpty());
        environment.insert(u"XDG_RUNTIME_DIR"_qs, runtime);
        program.setProcessEnvironment(environment);
        QObject::connect(
            &program, &QProcess::readyReadStandardError, [this] { errorBytes += program.readAllStandardError(); });
        program.start(QStringLiteral(VELMORO_PROGRAM), {u"--settings"_qs, settings});
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    // Runs xdotool on the test's display; its output, trimmed.
    QString xdo(const QStringList& arguments, int timeoutMs = 20000)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_qs, displayName);
        tool.setProcessEnvironment(environment);
        tool.start(xdotool, arguments);
        EXPECT_TRUE(tool.waitForFinished(timeoutMs)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(tool.exitCode(), 0) << arguments.join(u' ').toStdString() << "\n"
                                      << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    void type(const QString& text) { xdo({u"type"_qs, u"--delay"_qs, u"60"_qs, text}); }
    void key(const QString& name) { xdo({u"key"_qs, u"--delay"_qs, u"60"_qs, name}); }
    // The next item-page request waits, so that the price is typed while the ID is being looked up.
    void slowNextLookUp()
    {
        const QJsonObject fault{
            {u"kind"_qs, u"delay"_qs}, {u"path"_qs, u"/jp/auction/"_qs}, {u"ms"_qs, LookUpDelayMs}, {u"count"_qs, 1}};
        const QByteArray body = QJsonDocument(fault).toJson(QJsonDocument::Compact);
        const QByteArray request = "POST http://sim.control/faults HTTP/1.0\r\nHost: sim.control\r\n"
                                   "Content-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        const auto reply = sitesim::test::RawHttp::exchange(port, request);
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    }
    QString registration(const QString& id) const { return IniFile::getIniValue(u"AuctionID"_qs, id, settings); }
    QString errorText() const { return QString::fromUtf8(errorBytes); }

    QString xvfb;
    QString xdotool;
    QString displayName;
    test::TempDir folder;
    QString settings;
    quint16 port = 0;
    QProcess display;
    QProcess simulator;
    QProcess program;
    QByteArray errorBytes;
};

TEST_F(DesktopEndToEnd, PriceTypedWhileTheIdIsLookedUpIsRegisteredWithHalfAndFullWidthDigits)
{
    startProgram();
    const QString window = xdo({u"search"_qs, u"--sync"_qs, u"--onlyvisible"_qs, u"--name"_qs, u"^Velmoro - "_qs});
    ASSERT_FALSE(window.isEmpty()) << errorText().toStdString();
    const QString windowId = window.section(u'\n', 0, 0);
    // Signed in: the start-up's own site work is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return errorText().contains(u"main window shown"_qs); }, 20000))
        << errorText().toStdString();
    QTest::qWait(1500);
    // No window manager runs: the test gives the window the keyboard as one would.
    xdo({u"mousemove"_qs, u"--window"_qs, windowId, u"400"_qs, u"400"_qs});
    xdo({u"windowfocus"_qs, u"--sync"_qs, windowId});
    QTest::qWait(300);

    const struct
    {
        const char* name;
        QString id;
        QString price;
        QString stored;
    } rounds[] = {
        {"ASCII digits", u"a200000001"_qs, u"2500"_qs, u"2500,15,1,一発,"_qs},
        {"full-width digits", u"a200000002"_qs, u"３７００"_qs, u"3700,15,1,一発,"_qs},
    };
    bool first = true;
    for (const auto& r : rounds) {
        if (!first) {
            // Back to the ID box from 登録/更新: Shift+Tab past 方法, 時間, 個数 and 価格.
            for (int i = 0; i < 5; ++i)
                key(u"shift+Tab"_qs);
        }
        first = false;
        slowNextLookUp();
        type(r.id);
        key(u"Tab"_qs); // the look-up starts and takes its time; the user types on
        type(r.price);
        for (int i = 0; i < 4; ++i)
            key(u"Tab"_qs); // 個数, 時間, 方法, 登録/更新
        key(u"Return"_qs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return registration(r.id) == r.stored; }, 15000))
            << r.name << ": " << registration(r.id).toStdString() << "\n"
            << errorText().toStdString();
    }

    ASSERT_EQ(program.state(), QProcess::Running) << errorText().toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 0);
    // Still there after the exit.
    EXPECT_EQ(registration(u"a200000001"_qs), u"2500,15,1,一発,"_qs);
    EXPECT_EQ(registration(u"a200000002"_qs), u"3700,15,1,一発,"_qs);
}

} // namespace
