/*
 * These tests drive InterfaceManager through FrameworkHarness, which records what each logic and
 * window hears as text lines; take() returns those lines and clears them. Each test loads windows
 * by area and interface keyword, then acts in one of two ways. It acts from the logic side,
 * through inLogic or the core relays, or from the window side, through clicks, bridge data or
 * close. The expected lists therefore pin both the content and the order of notifications.
 * reactions maps a message a logic receives to what that logic does next; answers holds queued
 * message-box replies and records what was asked.
 */
#include "support/WindowTestKit.h"

#include "framework/InputHold.h"
#include "framework/InterfaceCommands.h"
#include "framework/InterfaceManager.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velmoro;
using namespace velmoro::testkit;

namespace {

// TEST_F builds a new fixture for each test, so every test starts from an empty harness.
class InterfaceManagerTest : public ::testing::Test
{
protected:
    FrameworkHarness fw;
};

TEST_F(InterfaceManagerTest, ANewWindowHearsItsLogicThenGetsItsAreasValuesThenShows)
{
    // The values are stored before any window exists, so the load has to replay them. The text
    // after "|" in a recorded line is the index key ("" or "a").
    fw.core->sendData(u"Main"_qs, u"Price"_qs, u""_qs, Value(1500));
    fw.core->sendData(u"Main"_qs, u"Title"_qs, u"a"_qs, Value(u"時計"_qs));
    // Drops the records of these sends so that the next comparison sees only the load.
    fw.take();
    fw.load(u"Main"_qs, u"Solo"_qs);
    // The logic hears first, then each stored value arrives while the window is still hidden, and
    // only then is it shown.
    EXPECT_EQ(fw.take(),
              (QStringList{u"logic Main LoadInterface Solo"_qs,
                           u"window Solo data Price|=1500 (long) hidden"_qs,
                           u"window Solo data Title|a=時計 (string) hidden"_qs,
                           u"window Solo shown"_qs}));

    // Loading it again only tells the logic.
    fw.load(u"Main"_qs, u"Solo"_qs);
    // The second load reuses the existing window: only the logic is told, and the single instance
    // count shows that no new window was built.
    EXPECT_EQ(fw.take(), (QStringList{u"logic Main LoadInterface Solo"_qs}));
    EXPECT_EQ(TestWindow::instances, 1);

    // A window that is not meant to be shown at once is filled and stays hidden.
    fw.load(u"Main"_qs, u"Quiet"_qs);
    EXPECT_FALSE(fw.take().contains(u"window Quiet shown"_qs));
    EXPECT_FALSE(fw.host(u"Main"_qs, u"Quiet"_qs)->isVisible());
}

TEST_F(InterfaceManagerTest, UnknownInterfaceKeywordLoadsNothingAndTellsNobody)
{
    // An unknown keyword creates no window and records nothing, not even the LoadInterface to the
    // logic.
    fw.load(u"Main"_qs, u"Nowhere"_qs);
    EXPECT_EQ(fw.take(), QStringList());
    EXPECT_EQ(fw.window(u"Main"_qs, u"Nowhere"_qs), nullptr);
}

TEST_F(InterfaceManagerTest, ButtonPressAndEditedValueReachTheLogic)
{
    fw.load(u"Main"_qs, u"Solo"_qs);
    fw.load(u"Main"_qs, u"Quiet"_qs);
    fw.take();
    // The cast relies on the harness building a TestWindow for the keyword Solo.
    auto* solo = static_cast<TestWindow*>(fw.window(u"Main"_qs, u"Solo"_qs));
    solo->button()->click();
    EXPECT_EQ(fw.take(), (QStringList{u"logic Main ReceiveMessage BT登録更新"_qs}));

    // An edited value goes into the area: every window of it hears of it, then the logic.
    solo->bridge()->sendData(u"Limit"_qs, Value(u"900"_qs));
    // The sender gets its own value echoed back. Quiet's line carries "hidden" because it was
    // never shown. All windows hear before the logic does.
    EXPECT_EQ(fw.take(),
              (QStringList{u"window Solo data Limit|=900 (string)"_qs,
                           u"window Quiet data Limit|=900 (string) hidden"_qs,
                           u"logic Main ReceiveData Limit|=900"_qs}));
}

TEST_F(InterfaceManagerTest, DataFollowsTheAreaHierarchyCommandsAddressOneArea)
{
    fw.load(u"Main"_qs, u"Solo"_qs);
    // Main.X is a child of Main, while MainX only shares a prefix with it.
    fw.load(u"Main.X"_qs, u"Solo"_qs);
    fw.load(u"MainX"_qs, u"Solo"_qs);
    fw.take();

    fw.core->sendData(u"Main"_qs, u"K"_qs, u""_qs, Value(1));
    // Data sent to Main reaches the windows of Main and Main.X (two lines) but not MainX, so the
    // hierarchy follows the dot, not the string prefix.
    EXPECT_EQ(fw.take().filter(u"window"_qs),
              (QStringList{u"window Solo data K|=1 (long)"_qs, u"window Solo data K|=1 (long)"_qs}));
    fw.core->sendData(u"Main.X"_qs, u"K"_qs, u""_qs, Value(2));
    // Data sent to the child stays there: Main's window does not hear it.
    EXPECT_EQ(fw.take().filter(u"window"_qs), (QStringList{u"window Solo data K|=2 (long)"_qs}));

    const QString title = InterfaceCommands::ifCmdChangeTitle(u"new"_qs);
    // Unlike data, an interface command addressed to Main changes only Main's own window, not
    // Main.X's.
    fw.inLogic(u"Main"_qs, [&](LogicManagerBridge& lmb) { lmb.sendIFCommand(title, u""_qs, u"Main"_qs); });
    EXPECT_EQ(fw.window(u"Main"_qs, u"Solo"_qs)->windowTitle(), u"new"_qs);
    EXPECT_NE(fw.window(u"Main.X"_qs, u"Solo"_qs)->windowTitle(), u"new"_qs);
    EXPECT_NE(fw.window(u"MainX"_qs, u"Solo"_qs)->windowTitle(), u"new"_qs);
}

TEST_F(InterfaceManagerTest, AccessLockWithEmptyKeywordsLocksEveryWindow)
{
    fw.load(u"Main"_qs, u"Frame"_qs);
    fw.load(u"ログ"_qs, u"Child"_qs);
    fw.load(u"MainX"_qs, u"Solo"_qs);
    const QList<QWidget*> hosts{
        fw.host(u"Main"_qs, u"Frame"_qs), fw.host(u"ログ"_qs, u"Child"_qs), fw.host(u"MainX"_qs, u"Solo"_qs)};
    // The same check runs for the lock and then the unlock. With an empty interface keyword and an
    // empty area, the command reaches the windows of all three areas.
    for (const auto& [word, locked] : {std::pair{u"ACCESS_LOCK"_qs, true}, std::pair{u"ACCESS_UNLOCK"_qs, false}}) {
        fw.inLogic(u"Main"_qs, [&](LogicManagerBridge& lmb) { lmb.sendIFCommand(word, u""_qs, u""_qs); });
        for (QWidget* host : hosts)
            EXPECT_EQ(InputHold::of(*qApp).isLocked(host), locked) << word.toStdString();
    }
}

TEST_F(InterfaceManagerTest, ClearingUnloadsNewestFirstAndTellsEachLogicBeforeItsWindowGoes)
{
    fw.load(u"Main"_qs, u"Frame"_qs);
    fw.load(u"ログ"_qs, u"Child"_qs);
    fw.load(u"MainX"_qs, u"Solo"_qs);
    // Shows Child through its own logic, so that its later visibility and hiding can be observed.
    fw.inLogic(u"ログ"_qs, [](LogicManagerBridge& lmb) { lmb.sendIFCommand(InterfaceCommands::ifCmdVisible(true)); });
    // A QPointer turns null once its widget is destroyed, which lets the test see when a window is
    // really deleted.
    const QPointer<QWidget> frame = fw.window(u"Main"_qs, u"Frame"_qs);
    const QPointer<QWidget> child = fw.window(u"ログ"_qs, u"Child"_qs);
    fw.take();

    fw.inLogic(u"Main"_qs, [](LogicManagerBridge& lmb) { lmb.clearInterface(); });
    // Unloading runs in reverse load order across areas. Each logic hears UnloadInterface before
    // its window hides.
    EXPECT_EQ(fw.take(),
              (QStringList{u"logic MainX UnloadInterface Solo"_qs,
                           u"window Solo hidden"_qs,
                           u"logic ログ UnloadInterface Child"_qs,
                           u"window Child hidden"_qs,
                           u"logic Main UnloadInterface Frame"_qs,
                           u"window Frame hidden"_qs}));
    // The registry entry is gone at once, but the widgets are deleted later; they stay alive until
    // flushDeletions processes the pending deletions.
    EXPECT_EQ(fw.window(u"Main"_qs, u"Frame"_qs), nullptr);
    FrameworkHarness::flushDeletions();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(child.isNull());
}

TEST_F(InterfaceManagerTest, ACloseBoxClickBecomesCancelWhileAFrameworkUnloadReallyCloses)
{
    fw.load(u"Main"_qs, u"Frame"_qs);
    fw.load(u"ログ"_qs, u"Child"_qs);
    fw.load(u"MainX"_qs, u"Solo"_qs);
    fw.inLogic(u"ログ"_qs, [](LogicManagerBridge& lmb) { lmb.sendIFCommand(InterfaceCommands::ifCmdVisible(true)); });
    fw.take();

    // The logic ignores "CANCEL": the window stays open, stand-alone or inside the frame.
    for (const auto& [area, ifKeyword] : {std::pair{u"MainX"_qs, u"Solo"_qs}, std::pair{u"ログ"_qs, u"Child"_qs}}) {
        QWidget* host = fw.host(area, ifKeyword);
        // close() returns false: the click became a CANCEL message to the logic, and the window
        // refused to close.
        EXPECT_FALSE(host->close());
        EXPECT_TRUE(host->isVisible());
        EXPECT_EQ(fw.take(), (QStringList{QStringLiteral("logic %1 ReceiveMessage CANCEL").arg(area)}));
    }

    // The logic answers "CANCEL" by unloading: the same click now closes the window for good.
    fw.reactions[u"CANCEL"_qs] = [](LogicManagerBridge& lmb) { lmb.unloadInterface(); };
    const QPointer<QWidget> child = fw.window(u"ログ"_qs, u"Child"_qs);
    EXPECT_TRUE(fw.host(u"ログ"_qs, u"Child"_qs)->close());
    QStringList events = fw.take();
    events.removeDuplicates(); // the window hears both its own and its sub-window's hiding
    EXPECT_EQ(events,
              (QStringList{u"logic ログ ReceiveMessage CANCEL"_qs,
                           u"logic ログ UnloadInterface Child"_qs,
                           u"window Child hidden"_qs}));
    FrameworkHarness::flushDeletions();
    EXPECT_TRUE(child.isNull());

    // An unload the framework starts sends no "CANCEL" and closes.
    const QPointer<QWidget> solo = fw.window(u"MainX"_qs, u"Solo"_qs);
    // An explicit unload started from the logic side closes Solo without asking anyone first.
    fw.inLogic(u"MainX"_qs, [](LogicManagerBridge& lmb) { lmb.unloadInterface(u"Solo"_qs); });
    EXPECT_EQ(fw.take(), (QStringList{u"logic MainX UnloadInterface Solo"_qs, u"window Solo hidden"_qs}));
    FrameworkHarness::flushDeletions();
    EXPECT_TRUE(solo.isNull());
}

TEST_F(InterfaceManagerTest, RegistryRules)
{
    // "" and "_default" are one decision.
    fw.load(u"Main"_qs, u"Solo"_qs);
    // A lookup with "_default" and one with no decision return the same window.
    EXPECT_EQ(fw.window(u"Main"_qs, u"Solo"_qs, u"_default"_qs), fw.window(u"Main"_qs, u"Solo"_qs));
    EXPECT_NE(fw.window(u"Main"_qs, u"Solo"_qs), nullptr);
    fw.take();

    // Unloading with an empty interface keyword does nothing, not even tell the logic.
    fw.core->relayUnloadInterface(u""_qs, u"Main"_qs, u""_qs);
    EXPECT_EQ(fw.take(), QStringList());
    EXPECT_TRUE(fw.host(u"Main"_qs, u"Solo"_qs)->isVisible());

    // Requests for a decision without windows do nothing.
    fw.core->relayIFCommand(u"other"_qs, u""_qs, u""_qs, u"ACCESS_LOCK"_qs);
    fw.core->relayClearInterface(u"other"_qs);
    EXPECT_FALSE(InputHold::of(*qApp).isLocked(fw.host(u"Main"_qs, u"Solo"_qs)));

    // A command that unloads windows does not reach the ones already gone.
    fw.load(u"Main"_qs, u"Quiet"_qs);
    // The reaction key joins the box name and the answer: box "gone" answered "OK" reaches the
    // logic as "goneOK", which then clears every window.
    fw.reactions[u"goneOK"_qs] = [](LogicManagerBridge& lmb) { lmb.clearInterface(); };
    fw.answers.queued = {u"OK"_qs};
    fw.take();
    // With an empty interface keyword, the box goes to every window of Main, newest first. Only
    // one answer is queued.
    fw.core->relayIFCommand(
        u""_qs, u"Main"_qs, u""_qs, InterfaceCommands::ifCmdMsgBox(u"gone"_qs, u"OK"_qs, u"t"_qs, u"m"_qs));
    EXPECT_EQ(fw.answers.asked.size(), 1u); // the newest window asked; the other was gone before its turn
    // Each window is unloaded only once, Quiet first because it is the newest.
    EXPECT_EQ(fw.take().filter(u"UnloadInterface"_qs),
              (QStringList{u"logic Main UnloadInterface Quiet"_qs, u"logic Main UnloadInterface Solo"_qs}));
}

} // namespace
