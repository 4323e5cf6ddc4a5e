// The switch for desktop notifications in the main window's 設定 menu, reached from the keyboard: it
// shows the setting the program started with, and choosing it switches the setting in the logic and
// in the settings file.
#include "MainWindowFixture.h"

#include <QAction>
#include <QMenu>

using namespace velmoro;
using velmoro::test::MainWindowTest;

namespace {

TEST_F(MainWindowTest, TheSettingsMenuSwitchesDesktopNotifications)
{
    open(); // the settings file does not say: notifications are on
    auto* item = window->findChild<QAction*>(u"mnuNotifications"_qs);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u"デスクトップ通知(&N)"_qs);
    ASSERT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked()) << "as the logic says";

    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Alt+Y opens 設定(&Y); N chooses the item.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Y, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 3000));
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(menu->title(), u"設定(&Y)"_qs);
        QTest::keyClick(menu, Qt::Key_N);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
        EXPECT_EQ(item->isChecked(), on);
        EXPECT_EQ(mainValue(u"デスクトップ通知"_qs).toBool(), on);
        EXPECT_EQ(get(u"Application Setting"_qs, u"Notifications"_qs), on ? u"1"_qs : u"0"_qs);
    }
}

} // namespace
