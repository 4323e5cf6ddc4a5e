// The account window with a recording logic: the fields and the toggle follow the logic's data, typing
// and pressing send the window's data, 閉じる asks to close.
#include "PanelHarness.h"

#include "controls/Button.h"
#include "controls/PasswordInputBox.h"
#include "controls/StringInputBox.h"
#include "controls/ToggleButton.h"
#include "windows/AccountWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::PanelHarness;

namespace {

// The logic area every test names: windowData calls take it as their first argument, and each
// recorded line carries it after "logic".
const QString Area = u"ユーザー登録"_qs;

// Each test gets a fresh AccountWindow from its own harness, so no state carries from one test to
// the next.
class AccountWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = fw.open<AccountWindow>();
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        // Focus, key clicks and Tab only reach the text fields of the active window, so the test
        // stops here if activation does not happen.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Focuses the box and runs pending events so the focus-in handling finishes before the keys
    // arrive; the closing Tab leaves the box, which is when the typed value goes to the logic.
    void typeInto(InputBoxBase* box, const QString& keys)
    {
        box->textField()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(box->textField(), keys);
        QTest::keyClick(box->textField(), Qt::Key_Tab);
    }
    // Clicks the inner button as a user does, so the path that sends the new state to the logic
    // runs, rather than only the displayed state changing.
    void pressToggle() { QTest::mouseClick(window->registerToggle()->innerButton(), Qt::LeftButton); }

    // Records what the window sends; take() hands over the recorded lines and empties the record,
    // so a second take() shows only what came after the first.
    PanelHarness fw;
    AccountWindow* window = nullptr;
};

TEST_F(AccountWindowTest, IsTheAccountDialog)
{
    EXPECT_EQ(window->windowTitle(), u"ユーザー登録フォーム"_qs);
    // isWindow() is true only for a top-level widget.
    EXPECT_TRUE(window->isWindow()) << "a dialog of its own, not a panel of the main window";
    EXPECT_EQ(window->registerToggle()->caption(), u"登録"_qs);
    EXPECT_EQ(window->closeButton()->caption(), u"閉じる"_qs);
}

// One case: the state the logic sends, whether the toggle should then be down, and the caption it
// should show.
struct ToggleCase
{
    qint16 state;
    bool down;
    const char16_t* caption;

    // Lets gtest name a failing case by its state alone.
    friend void PrintTo(const ToggleCase& c, std::ostream* os) { *os << "state " << c.state; }
};

class AccountToggleData : public AccountWindowTest, public ::testing::WithParamInterface<ToggleCase>
{
};

TEST_P(AccountToggleData, TheToggleStateLocksOrFreesTheFields)
{
    fw.windowData(Area, u"LoginID"_qs, Value(u"alice"_qs));
    fw.windowData(Area, u"Passwd"_qs, Value(u"secret"_qs));
    fw.windowData(Area, u"CHユーザー登録"_qs, Value::integer(GetParam().state));
    EXPECT_EQ(window->loginIdBox()->value(), u"alice"_qs);
    EXPECT_EQ(window->passwordBox()->value(), u"secret"_qs);
    // The password box masks its text with one asterisk per character, so six-letter "secret"
    // shows six.
    EXPECT_EQ(window->passwordBox()->gdText(), u"******"_qs);
    EXPECT_EQ(window->registerToggle()->innerButton()->isChecked(), GetParam().down);
    EXPECT_EQ(window->registerToggle()->caption(), QString::fromUtf16(GetParam().caption));
    // Both boxes must follow the toggle in all three ways: disabled, locked and read-only while it
    // is down, and the reverse while it is up.
    for (InputBoxBase* box :
         {static_cast<InputBoxBase*>(window->loginIdBox()), static_cast<InputBoxBase*>(window->passwordBox())}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->gdEnabled(), !GetParam().down);
        EXPECT_EQ(box->gdLocked(), GetParam().down);
        EXPECT_EQ(box->textField()->isReadOnly(), GetParam().down);
    }
}

// State 0 leaves the toggle up, and both 1 and -1 put it down, so a negative state counts as down
// as well.
INSTANTIATE_TEST_SUITE_P(States,
                         AccountToggleData,
                         ::testing::Values(ToggleCase{0, false, u"登録"},
                                           ToggleCase{1, true, u"解除"},
                                           ToggleCase{-1, true, u"解除"}));

TEST_F(AccountWindowTest, TypedIdAndPasswordGoToTheLogicWhenLeft)
{
    // The ID takes Latin letters, digits and "+_-" only, at most 30 of them.
    QLineEdit* id = window->loginIdBox()->textField();
    id->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(id, u"ab@c d+"_qs);
    // Delivers あ as text with no key code, as an input method would; like '@' and the space, it is
    // dropped, so the ID sent is "abcd+_-9".
    QTest::sendKeyEvent(QTest::Click, id, Qt::Key_unknown, u"あ"_qs, Qt::NoModifier);
    QTest::keyClicks(id, u"_-9"_qs);
    QTest::keyClick(id, Qt::Key_Tab);
    // The password keeps the '@' and the space that the ID box refuses.
    typeInto(window->passwordBox(), u"p@ss word"_qs);
    EXPECT_EQ(fw.take(),
              (QStringList{u"logic ユーザー登録 ReceiveData LoginID|=abcd+_-9"_qs,
                           u"logic ユーザー登録 ReceiveData Passwd|=p@ss word"_qs}));
    // Empties the box so the 35 x's start from nothing and the 30-character limit alone decides
    // what stays.
    window->loginIdBox()->setValue(QString());
    typeInto(window->loginIdBox(), QString(35, u'x'));
    EXPECT_EQ(window->loginIdBox()->value(), QString(30, u'x'));
}

TEST_F(AccountWindowTest, PressingTheToggleSendsItsStateAsASixteenBitInteger)
{
    pressToggle();
    EXPECT_EQ(window->registerToggle()->caption(), u"解除"_qs);
    EXPECT_TRUE(window->loginIdBox()->gdLocked());
    // sentValue returns the value itself, so its integer type is checked here, not just its text
    // as in the recorded lines.
    EXPECT_EQ(fw.sentValue(Area, u"CHユーザー登録"_qs), Value::integer(1));
    pressToggle();
    EXPECT_EQ(window->registerToggle()->caption(), u"登録"_qs);
    EXPECT_FALSE(window->passwordBox()->gdLocked());
    EXPECT_EQ(fw.sentValue(Area, u"CHユーザー登録"_qs), Value::integer(0));
    EXPECT_EQ(fw.take(),
              (QStringList{u"logic ユーザー登録 ReceiveData CHユーザー登録|=1"_qs,
                           u"logic ユーザー登録 ReceiveData CHユーザー登録|=0"_qs}));
}

TEST_F(AccountWindowTest, CloseAsksTheLogicToClose)
{
    QTest::mouseClick(window->closeButton()->innerButton(), Qt::LeftButton);
    EXPECT_EQ(fw.take(), QStringList{u"logic ユーザー登録 ReceiveMessage CANCEL"_qs});
    EXPECT_TRUE(window->isVisible()) << "the logic decides";
    // close() returning false means the window refused to close; it sends the same CANCEL as the
    // button and leaves the decision to the logic.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(fw.take(), QStringList{u"logic ユーザー登録 ReceiveMessage CANCEL"_qs});
}

} // namespace
