#pragma once

#include "engine/MainLogicFixture.h"

#include "controls/Button.h"
#include "controls/ChoiceButton.h"
#include "controls/InputBoxBase.h"
#include "controls/OptionGroup.h"
#include "framework/InputHold.h"
#include "windows/MainToolbar.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace velmoro::test {

using namespace velmoro::testkit;

// The real main window on the real main logic, signed in to the simulator; the panels are recording
// windows. Each test drives the window as a user would.
class MainWindowTest : public test::MainLogicTest
{
protected:
    void SetUp() override
    {
        MainLogicTest::SetUp();
        realWindows << u"Main"_qs;
    }
    void registerRealWindows(WindowFactory& windows) override
    {
        windows.add(u"Main"_qs, [this] {
            return std::make_unique<MainWindow>([this] { return program->countdownSeconds; }, settings);
        });
    }
    void open()
    {
        start();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<MainWindow*>(widget))
                window = found;
        }
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The user brings the program to the front, as after starting it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QApplication::processEvents(); // what the window does once it is in front
    }
    MainToolbar& bar() const { return *window->toolbar(); }
    void click(const QString& buttonName)
    {
        auto* button = bar().findChild<Button*>(buttonName);
        ASSERT_NE(button, nullptr) << buttonName.toStdString();
        QTest::mouseClick(button->innerButton(), Qt::LeftButton);
    }
    // Types into a box and leaves it with Tab, as a user moves on to the next field.
    void type(InputBoxBase* box, const QString& text)
    {
        box->textField()->setFocus();
        box->textField()->selectAll();
        QTest::keyClicks(box->textField(), text);
        QTest::keyClick(box->textField(), Qt::Key_Tab);
        // Leaving the ID box looks the auction up: the window takes input again once the site answered.
        ASSERT_TRUE(QTest::qWaitFor([] { return !InputHold::of(*qApp).holding(); }, 10000));
    }
    void choose(OptionGroup* group, const QString& objectName)
    {
        auto* choice = group->findChild<ChoiceButton*>(objectName);
        ASSERT_NE(choice, nullptr) << objectName.toStdString();
        QTest::mouseClick(choice->innerButton(), Qt::LeftButton);
    }
    bool panelShown(const QString& area) const
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<TestWindow*>(widget);
            if (panel && panel->bridge()->areaKeyword() == area)
                return panel->isVisible();
        }
        return false;
    }

    // Keys as the user types them: to whatever has the focus, through the window system.
    static void keys(const QString& text)
    {
        for (const QChar c : text) {
            const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), key, QString(c), Qt::NoModifier);
        }
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    }
    // Text an input method commits (a Japanese one after the user confirmed the conversion).
    static void commitFromInputMethod(const QString& text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        ASSERT_NE(QGuiApplication::focusObject(), nullptr);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
    }
    bool locked() const { return InputHold::of(*qApp).isLocked(window); }
    // Runs what the user does at a moment while the current access is still under way.
    void meanwhile(int ms, std::function<void()> action)
    {
        QTimer::singleShot(ms, window, [this, action = std::move(action)] {
            lockedMeanwhile.push_back(locked());
            action();
        });
    }
    // The next request for a path beginning with path waits ms before its page comes.
    void slowPage(const QString& path, int ms)
    {
        sitesim::Fault slow;
        slow.kind = sitesim::Fault::Kind::Delay;
        slow.path = path;
        slow.ms = ms;
        slow.remaining = 1;
        simulator().faults().add(slow);
    }

    MainWindow* window = nullptr;
    // Whether the window was locked each time meanwhile ran.
    std::vector<bool> lockedMeanwhile;
};

} // namespace velmoro::test
