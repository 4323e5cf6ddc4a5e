// The command line against the windowed program: what it changes shows in the panels at once, as a
// change made in the toolbar does. The command is the real program's, run as a separate process.
#include "ProgramWindowsFixture.h"

#include "controls/ListStoreModel.h"
#include "controls/SelectListView.h"
#include "engine/control/ControlChannel.h"
#include "engine/control/ControlServer.h"
#include "windows/AuctionListView.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"
#include "windows/MainPanelWindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmoro;
using velmoro::test::ProgramWindowsTest;

namespace {

QStringList column(const SelectListView* list, int c)
{
    QStringList texts;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        texts << list->model()->index(r, c).data().toString();
    return texts;
}

class CommandLineWindowsTest : public ProgramWindowsTest
{
protected:
    void SetUp() override
    {
        ProgramWindowsTest::SetUp();
        // A runtime folder of the test's own: a Velmoro this user runs elsewhere is never reached.
        ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QDir::cleanPath(runtime.path())));
    }
    void TearDown() override
    {
        server.reset();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        ProgramWindowsTest::TearDown();
    }
    void listen()
    {
        server = std::make_unique<ControlServer>(core->logicManager(), *program, [] {});
        ASSERT_TRUE(server->listen(ControlChannel::socketPath())) << server->errorString().toStdString();
    }
    // The command runs while this thread keeps the windows and the server going.
    int velmoro(const QStringList& arguments, QString* errors = nullptr)
    {
        QProcess client;
        client.start(QStringLiteral(VELMORO_PROGRAM), arguments);
        if (!QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 30000))
            return -1;
        if (errors)
            *errors = QString::fromUtf8(client.readAllStandardError());
        return client.exitCode();
    }

    test::TempDir runtime;
    QByteArray savedRuntime;
    std::unique_ptr<ControlServer> server;
};

TEST_F(CommandLineWindowsTest, AnAuctionAddedFromTheCommandLineShowsInThePanelsAtOnce)
{
    storeAccount();
    start();
    listen();
    AuctionListView* panelList = window<MainPanelWindow>()->auctionList();
    AuctionListView* groupingList = window<GroupingWindow>()->auctionList();
    ASSERT_EQ(panelList->model()->rowCount(), 0);

    QString errors;
    ASSERT_EQ(velmoro({u"add"_qs, u"s100000001"_qs, u"--limit"_qs, u"1500"_qs, u"--group"_qs, u"C"_qs}, &errors), 0)
        << errors.toStdString();
    EXPECT_EQ(column(panelList, 0), QStringList{u"s100000001"_qs});
    EXPECT_EQ(column(groupingList, 0), QStringList{u"s100000001"_qs});
    EXPECT_EQ(column(window<GroupingWindow>()->groupingList(), 1), QStringList{u"C"_qs});

    // A refusal changes nothing on screen either.
    EXPECT_EQ(velmoro({u"update"_qs, u"s100000001"_qs, u"--quantity"_qs, u"3"_qs}, &errors), 1);
    EXPECT_EQ(
        errors,
        u"velmoro: この商品はグルーピングされています。グルーピングされた商品は、設定個数を１にしかできません。\n"_qs);

    ASSERT_EQ(velmoro({u"remove"_qs, u"s100000001"_qs}, &errors), 0) << errors.toStdString();
    EXPECT_TRUE(column(panelList, 0).isEmpty());
}

} // namespace
