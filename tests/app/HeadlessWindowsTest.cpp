// The program's logic with the stand-ins of a run without a screen: nothing but the unseen queue
// windows is made, the countdown runs without a main window, a question waits for nobody, and the
// program ends with the main window's place. The simulator is the site.
#include "app/HeadlessWindows.h"
#include "support/SiteFixture.h"
#include "support/TempDir.h"
#include "support/WindowTestKit.h"

#include "common/IniFile.h"
#include "engine/ProgramContext.h"
#include "engine/ProgramLogics.h"
#include "engine/control/ControlCommands.h"
#include "engine/queues/QueueWindow.h"
#include "framework/DataBag.h"
#include "framework/DriverFactory.h"
#include "framework/LogicManager.h"
#include "framework/ProgramCore.h"
#include "framework/WindowFactory.h"
#include "liststore/RowsetDocument.h"
#include "shared/ModalAnswers.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

class HeadlessWindowsTest : public test::SiteFixture
{
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        ModalAnswers::install(&answers); // any question asked fails the test
        settings = folder.file(u"velmoro.ini"_qs);
        ASSERT_TRUE(
            IniFile::setIniValue(u"Application Setting"_qs, u"Proxy"_qs, u"127.0.0.1:%1"_qs.arg(port()), settings));
    }
    void TearDown() override
    {
        core.reset();
        testkit::FrameworkHarness::flushDeletions();
        program.reset();
        ModalAnswers::install(nullptr);
        SiteFixture::TearDown();
    }
    void start()
    {
        program = std::make_unique<ProgramContext>(session());
        program->settingsPath = settings;
        core = std::make_unique<ProgramCore>();
        auto windows = std::make_shared<WindowFactory>();
        auto drivers = std::make_shared<DriverFactory>();
        HeadlessWindows::addTo(*windows, *drivers, *program, [this] { ++mainUnloaded; });
        core->setLogicAllocator(ProgramLogics::all(*program));
        core->setIFDriverAllocator(drivers);
        core->setIFAllocator(windows);
        core->sendMessage(u"Main"_qs, u"開始"_qs);
    }
    QString state(const QString& id) const
    {
        auto list = std::dynamic_pointer_cast<RowsetDocument>(
            core->logicManager().getListFromLogic(u"オークション入札リストXML"_qs));
        const int row = list->searchIndex(Value(u"オークションID"_qs), Value(id));
        return row < 0 ? u"<none>"_qs : list->list(Value(u"状態"_qs), row).toString();
    }

    test::TempDir folder;
    QString settings;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<ProgramContext> program;
    std::unique_ptr<ProgramCore> core;
    int mainUnloaded = 0;
};

TEST_F(HeadlessWindowsTest, OnlyTheUnseenQueuesAreMadeTheCountdownRunsAndNothingWaitsForAnAnswer)
{
    start(); // no account: the account window's place only says so
    EXPECT_TRUE(core->mainDataBag().value(QString(), u"Main"_qs, u"ログイン状況"_qs, QString()).toString().isEmpty());
    int queues = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_NE(dynamic_cast<QueueWindow*>(widget), nullptr) << widget->metaObject()->className();
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
        queues += dynamic_cast<QueueWindow*>(widget) != nullptr;
    }
    EXPECT_EQ(queues, 3); // fetches, bids and the checks of the bid path

    const auto added = QCoro::waitFor(
        ControlCommands(core->logicManager(), *program)
            .run({{u"command"_qs, u"add"_qs}, {u"id"_qs, u"s100000001"_qs}, {u"limit"_qs, u"1500"_qs}}));
    ASSERT_TRUE(added.ok) << added.error.toStdString();
    // The main window's countdown without the window: the first tick sends the auction to be fetched.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state(u"s100000001"_qs).isEmpty(); }, 5000));

    // The cleaning question has nobody to answer it: nothing is cleaned, nothing blocks.
    core->sendMessage(u"Main"_qs, u"BT掃除"_qs);
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_NE(state(u"s100000001"_qs), u"<none>"_qs);

    core->sendMessage(u"Main"_qs, u"ENDYes"_qs);
    // Once the site has answered the sign-out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainUnloaded == 1; }, 10000))
        << "the program ends with the main window's place";
}

} // namespace
