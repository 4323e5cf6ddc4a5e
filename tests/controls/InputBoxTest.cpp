// The input and display boxes driven from the keyboard and the clipboard.
#include "controls/ControlColor.h"
#include "controls/LogBox.h"
#include "controls/NumberDisplay.h"
#include "controls/NumericInputBox.h"
#include "controls/PasswordInputBox.h"
#include "controls/StringInputBox.h"
#include "controls/TextDisplay.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// A shown, active window: a line edit, the box under test, another line edit.
template <typename Box>
class BoxWindow
{
public:
    // The box sits between two line edits, so a focus move caused by Tab, Enter or an arrow lands
    // on a widget the test can check. The window is shown and made active because key clicks and
    // focus only work in an active window. A failed wait is recorded, and the test goes on.
    BoxWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        box = new Box(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // All keys, clicks and text checks go to the box's inner line edit, not to the box widget.
    QLineEdit* field() const { return box->textField(); }
    // Focus arrives with the Tab reason, as when a user tabs in. processEvents delivers the
    // focus-in before the first key is typed.
    void enter()
    {
        field()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Tab moves the focus on to `after`, which runs the box's leave handling, the point where the
    // tests expect values to be committed.
    void leave() { QTest::keyClick(field(), Qt::Key_Tab); }
    void type(const QString& keys) { QTest::keyClicks(field(), keys); }
    // The paste goes through the system clipboard and Ctrl+V, so the box filters it as it would a
    // user's paste. The clipboard's previous content is overwritten.
    void paste(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    }

    QWidget window;
    QLineEdit* before = nullptr;
    Box* box = nullptr;
    QLineEdit* after = nullptr;
};

// One display configuration: integer digits, decimal digits, comma grouping, display mode, whether
// minus is allowed, the value as text, and the text expected from gdText.
struct DisplayCase
{
    int digits;
    int decDigits;
    bool grouped;
    int mode;
    bool minus;
    const char* value; // nullptr: null
    const char* shown;
};

class NumericDisplay : public ::testing::TestWithParam<DisplayCase>
{
};

// Every length and flag is set before the value, so the shown text reflects the whole
// configuration.
TEST_P(NumericDisplay, ShowsTheValueScaledCutAndFormatted)
{
    const DisplayCase& c = GetParam();
    NumericInputBox box;
    box.setGdIntPartLength(c.digits);
    box.setGdDecPartLength(c.decDigits);
    box.setGdMinusInputAllow(c.minus);
    box.setGdCommaDisplay(c.grouped);
    box.setGdDispMode(c.mode);
    box.setValue(c.value ? Value(QString::fromUtf8(c.value)) : Value::null());
    EXPECT_EQ(box.gdText(), QString::fromUtf8(c.shown));
}

// Worked cases: 1234567 with five integer digits shows the largest fit, 99,999. -5 with minus not
// allowed shows 0. Mode 2 shows 0.1234 as 12.3, scaled by 100 and cut to one decimal. 1.239 is cut
// to 1.23, not rounded to 1.24. Mode 4 shows 12345 as 1,234. Text that is not a number shows 0.
// "1.2E3" is read as 1,200. Null shows dashes.
INSTANTIATE_TEST_SUITE_P(Cases,
                         NumericDisplay,
                         ::testing::Values(DisplayCase{5, 0, true, 0, false, "1234567", "99,999"},
                                           DisplayCase{5, 0, false, 0, false, "1234567", "99999"},
                                           DisplayCase{5, 0, true, 0, false, "-5", "0"},
                                           DisplayCase{5, 1, true, 2, false, "0.1234", "12.3"},
                                           DisplayCase{3, 2, true, 0, true, "1.239", "1.23"},
                                           DisplayCase{7, 0, true, 4, false, "12345", "1,234"},
                                           DisplayCase{5, 0, true, 0, false, "abc", "0"},
                                           DisplayCase{5, 0, true, 0, false, "1.2E3", "1,200"},
                                           DisplayCase{5, 0, true, 0, false, nullptr, "-----"}));

// 10 + 8 digits would pass fifteen, so the decimal length is reduced to 5, and the integer length
// set first is kept: 10 + 5 = 15.
TEST(NumericInputBoxLimits, DigitLengthsNeverExceedFifteen)
{
    NumericInputBox box;
    box.setGdIntPartLength(10);
    box.setGdDecPartLength(8);
    EXPECT_EQ(box.gdDecPartLength(), 5);
    EXPECT_EQ(box.gdIntPartLength(), 10);
}

// Three integer digits bound the range to ±999, so a wider limit such as -5000 is narrowed. A
// positive value is cut toward zero (1.239 shows 1.23 above), but -1.234 shows -1.24.
TEST(NumericInputBoxLimits, RangeNarrowsToTheDigits)
{
    NumericInputBox box;
    box.setGdIntPartLength(3);
    box.setGdMinusInputAllow(true);
    box.setGdMinLimit(Value(-5000));
    EXPECT_EQ(box.gdMaxLimit().toString(), u"999"_qs);
    EXPECT_EQ(box.gdMinLimit().toString(), u"-999"_qs);
    box.setGdDecPartLength(2);
    box.setValue(Value(u"-1.234"_qs));
    EXPECT_EQ(box.gdText(), u"-1.24"_qs) << "a negative number's cut moves away from zero";
}

// With 3 integer and 2 decimal digits, the fourth integer digit, the third decimal, a letter and a
// second point are each refused, leaving the text as it was.
TEST(NumericInputBoxTyping, DigitLimitsHoldWhileTyping)
{
    BoxWindow<NumericInputBox> w;
    w.box->setGdIntPartLength(3);
    w.box->setGdDecPartLength(2);
    w.enter();
    w.type(u"1234"_qs);
    EXPECT_EQ(w.field()->text(), u"123"_qs) << "a fourth digit before the point is refused";
    w.type(u".456"_qs);
    EXPECT_EQ(w.field()->text(), u"123.45"_qs);
    w.type(u"x."_qs);
    EXPECT_EQ(w.field()->text(), u"123.45"_qs);
}

// Five pasted digits fill 3 + 2 places without a point. On leaving, the last two become the
// decimals, 123.45, and one update is reported.
TEST(NumericInputBoxTyping, PastedDigitsGetTheirPointOnLeaving)
{
    BoxWindow<NumericInputBox> w;
    w.box->setGdIntPartLength(3);
    w.box->setGdDecPartLength(2);
    QSignalSpy updates(w.box, &NumericInputBox::updatedByUser);
    w.enter();
    w.paste(u"12345"_qs);
    w.leave();
    EXPECT_TRUE(w.after->hasFocus());
    EXPECT_EQ(w.box->gdText(), u"123.45"_qs);
    EXPECT_EQ(w.box->value().toString(), u"123.45"_qs);
    EXPECT_EQ(updates.count(), 1);
}

// A paste that is not a number leaves the typed text in place. A numeric paste longer than the
// default integer length is cut to five digits, 1234567 to 12345, not refused.
TEST(NumericInputBoxTyping, PastedTextIsCutToTheDigitsOrRefusedWhenNotANumber)
{
    BoxWindow<NumericInputBox> w;
    w.box->setGdCommaDisplay(false);
    w.enter();
    w.type(u"42"_qs);
    w.field()->selectAll();
    w.paste(u"hello"_qs);
    EXPECT_EQ(w.field()->text(), u"42"_qs) << "what the user typed is kept";
    w.field()->selectAll();
    w.paste(u"1234567"_qs);
    EXPECT_EQ(w.field()->text(), u"12345"_qs);
    w.leave();
    EXPECT_EQ(w.box->value().toString(), u"12345"_qs);
}

// Mode 2 shows the stored value times 100. Typed text is divided back: 50 is stored as 0.5 and
// shown with one decimal as 50.0.
TEST(NumericInputBoxTyping, DisplayScaleWorksBackwardsForTypedText)
{
    BoxWindow<NumericInputBox> w;
    w.box->setGdDecPartLength(1);
    w.box->setGdDispMode(2);
    w.box->setValue(Value(u"0.1234"_qs));
    EXPECT_EQ(w.box->gdText(), u"12.3"_qs);
    w.enter();
    w.type(u"50"_qs);
    w.leave();
    EXPECT_EQ(w.box->value().toString(), u"0.5"_qs);
    EXPECT_EQ(w.box->gdText(), u"50.0"_qs);
}

// The dashes for null stay even in the focused field. The first key replaces them rather than
// being appended to them.
TEST(NumericInputBoxTyping, NullShowsDashesUntilTheFirstKey)
{
    BoxWindow<NumericInputBox> w;
    w.box->setValue(Value::null());
    w.enter();
    EXPECT_EQ(w.field()->text(), u"-----"_qs);
    w.type(u"7"_qs);
    EXPECT_EQ(w.field()->text(), u"7"_qs);
    w.leave();
    EXPECT_EQ(w.box->value().toString(), u"7"_qs);
}

// Without permission the '-' is dropped from "-12". With permission each '-' flips the sign,
// whatever the caret position, here 0.
TEST(NumericInputBoxTyping, MinusTogglesTheSignOnlyWhenAllowed)
{
    BoxWindow<NumericInputBox> w;
    w.enter();
    w.type(u"-12"_qs);
    EXPECT_EQ(w.field()->text(), u"12"_qs);
    w.box->setGdMinusInputAllow(true);
    w.enter();
    w.field()->setText(u"12"_qs);
    w.field()->setCursorPosition(0);
    w.type(u"-"_qs);
    EXPECT_EQ(w.field()->text(), u"-12"_qs);
    w.type(u"-"_qs);
    EXPECT_EQ(w.field()->text(), u"12"_qs);
}

// With a maximum of 500, "6" and "60" pass, but the key that would make 600 is refused. An emptied
// field counts as 0 and is raised to the minimum of 1 on leaving.
TEST(NumericInputBoxTyping, RangeLimitsHoldOnLeaving)
{
    BoxWindow<NumericInputBox> w;
    w.box->setGdIntPartLength(3);
    w.box->setGdMinLimit(Value(1));
    w.box->setGdMaxLimit(Value(500));
    w.enter();
    w.type(u"600"_qs);
    EXPECT_EQ(w.field()->text(), u"60"_qs) << "a digit that passes the maximum is refused";
    w.field()->clear();
    w.leave();
    EXPECT_EQ(w.box->value().toString(), u"1"_qs) << "empty means 0, raised to the minimum";
}

// A typed change shows in the edit colour, pure blue, until F5 commits it. The commit reports one
// update and returns the text to the WindowText colour.
TEST(NumericInputBoxTyping, EditedTextTurnsTheEditColourAndF5Commits)
{
    BoxWindow<NumericInputBox> w;
    QSignalSpy updates(w.box, &NumericInputBox::updatedByUser);
    w.enter();
    w.type(u"9"_qs);
    EXPECT_EQ(w.field()->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
    QTest::keyClick(w.field(), Qt::Key_F5);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(w.box->value().toString(), u"9"_qs);
    EXPECT_EQ(w.field()->palette().color(QPalette::Active, QPalette::Text),
              ControlColor::toQColor(ControlColor::WindowText));
}

// Enter moves on, and an arrow moves out only when the caret is already at that end. With tab
// behaviour 0, Enter keeps the focus in the box and inserts nothing.
TEST(InputBoxKeys, EnterAndArrowsAtTheEndsMoveTheFocus)
{
    BoxWindow<StringInputBox> w;
    w.box->setValue(u"ab"_qs);
    w.enter();
    QTest::keyClick(w.field(), Qt::Key_Return);
    EXPECT_TRUE(w.after->hasFocus());

    w.enter();
    w.field()->setCursorPosition(1);
    QTest::keyClick(w.field(), Qt::Key_Right);
    EXPECT_TRUE(w.field()->hasFocus()) << "inside the text the arrow moves the caret";
    QTest::keyClick(w.field(), Qt::Key_Right);
    EXPECT_TRUE(w.after->hasFocus());

    w.enter();
    w.field()->setCursorPosition(0);
    QTest::keyClick(w.field(), Qt::Key_Left);
    EXPECT_TRUE(w.before->hasFocus());

    w.box->setGdTabBehavior(0);
    w.enter();
    QTest::keyClick(w.field(), Qt::Key_Return);
    EXPECT_TRUE(w.field()->hasFocus());
    EXPECT_EQ(w.box->value(), u"ab"_qs) << "Enter never reaches the text";
}

// Pattern 4 keeps only input that fits the postal-code shape: letters are dropped, and digits past
// the second group are refused, so "12a3-4567b89" becomes "123-4567".
TEST(StringInputBox, PatternFourTakesPostalCodesOnly)
{
    BoxWindow<StringInputBox> w;
    w.box->setGdDisplayPattern(4);
    w.enter();
    w.type(u"12a3-4567b89"_qs);
    EXPECT_EQ(w.box->value(), u"123-4567"_qs);
}

// Digits, upper and lower case letters are allowed under the limit mode. The input method is
// turned off, the '-' and the kana are dropped, and the paste is first filtered, then cut to ten.
// A single update is reported on leaving.
TEST(StringInputBox, AuctionIdFieldTakesTenLatinLettersAndDigitsWithoutInputMethod)
{
    BoxWindow<StringInputBox> w;
    w.box->setGdMaxLength(10);
    w.box->setGdLimitNumeric(true);
    w.box->setGdLimitAlphaL(true);
    w.box->setGdLimitAlphaS(true);
    w.box->setGdLimitMode(true);
    EXPECT_FALSE(w.field()->testAttribute(Qt::WA_InputMethodEnabled));
    QSignalSpy updates(w.box, &StringInputBox::updatedByUser);
    w.enter();
    w.type(u"b1-2"_qs);
    // A key event that carries text but no key code stands for a character typed through an input
    // method.
    QTest::sendKeyEvent(QTest::Click, w.field(), Qt::Key_unknown, u"あ"_qs, Qt::NoModifier);
    EXPECT_EQ(w.box->value(), u"b12"_qs);
    w.field()->clear();
    w.paste(u" x12-345 67890123 "_qs);
    EXPECT_EQ(w.box->value(), u"x123456789"_qs) << "outside characters left out, then cut to ten";
    w.leave();
    EXPECT_EQ(updates.count(), 1);
}

// Entering and leaving without any change must emit no update.
TEST(StringInputBox, LeavingUnchangedReportsNothing)
{
    BoxWindow<StringInputBox> w;
    w.box->setValue(u"abc"_qs);
    QSignalSpy updates(w.box, &StringInputBox::updatedByUser);
    w.enter();
    w.leave();
    EXPECT_EQ(updates.count(), 0);
}

// qInstallMessageHandler takes a plain function pointer, so the lambda captures nothing and
// reaches the list through a static pointer. The filter turns on every velmoro category, so any
// log line that holds the text is caught. The clipboard starts as "before" so that a copy or cut
// would show.
TEST(PasswordInputBox, NeverShowsLogsOrCopiesItsText)
{
    BoxWindow<PasswordInputBox> w;
    QStringList logged;
    static QStringList* sink = nullptr;
    sink = &logged;
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { sink->append(message); });
    QLoggingCategory::setFilterRules(u"velmoro.*=true"_qs);
    QGuiApplication::clipboard()->setText(u"before"_qs);

    w.enter();
    w.type(u"s3cret!"_qs);
    w.field()->selectAll();
    // Ctrl+C, Ctrl+X and Ctrl+Insert are the three copy and cut shortcuts a line edit normally
    // accepts.
    QTest::keyClick(w.field(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(w.field(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(w.field(), Qt::Key_Insert, Qt::ControlModifier);
    w.leave();

    // The handler and the filter rules are restored before checking, so later tests log as usual.
    qInstallMessageHandler(old);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_qs);
    EXPECT_EQ(w.box->value(), u"s3cret!"_qs);
    // Seven typed characters show as seven mask characters.
    EXPECT_EQ(w.box->gdText(), u"*******"_qs);
    EXPECT_FALSE(w.field()->displayText().contains(u"s3cret"_qs));
    EXPECT_EQ(w.field()->contextMenuPolicy(), Qt::NoContextMenu);
    for (const QString& line : logged)
        EXPECT_FALSE(line.contains(u"s3cret"_qs)) << line.toStdString();
}

// Only the first character of the mask text is used: "#x" masks "abc" as "###".
TEST(PasswordInputBox, MaskIsItsFirstCharacter)
{
    PasswordInputBox box;
    box.setGdPasswordChr(u"#x"_qs);
    box.setValue(u"abc"_qs);
    EXPECT_EQ(box.gdText(), u"###"_qs);
}

// A value too large to show displays OVER!! while the value itself is kept unchanged. A fitting
// value is grouped with commas, and null shows dashes.
TEST(NumberDisplay, OutOfRangeShowsOverAndKeepsTheValue)
{
    NumberDisplay box;
    box.setValue(Value(u"1000000000000000"_qs));
    EXPECT_EQ(box.gdText(), u"OVER!!"_qs);
    EXPECT_EQ(box.value().toString(), u"1000000000000000"_qs);
    box.setValue(Value(u"1234567"_qs));
    EXPECT_EQ(box.gdText(), u"1,234,567"_qs);
    box.setValue(Value::null());
    EXPECT_EQ(box.gdText(), u"-----"_qs);
}

// The prefix and suffix are added only around a non-empty value. setValueWithoutAddString shows
// the value bare.
TEST(TextDisplay, PrefixAndSuffixFrameOnlyAValue)
{
    TextDisplay box;
    box.setGdPreText(u"¥"_qs);
    box.setGdAfterText(u"円"_qs);
    box.setValue(u"100"_qs);
    EXPECT_EQ(box.gdText(), u"¥100円"_qs);
    box.setValue(QString());
    EXPECT_EQ(box.gdText(), QString());
    box.setValueWithoutAddString(u"7"_qs);
    EXPECT_EQ(box.gdText(), u"7"_qs);
}

// With two history lines, a, b, "", c leaves "b" and "c". Had the empty string been kept, the last
// two lines would be "" and "c". Each line ends in CRLF, and value() gives the newest line.
TEST(LogBox, KeepsTheNewestLines)
{
    LogBox box;
    box.setGdHistoryLines(2);
    for (const QString& line : {u"a"_qs, u"b"_qs, QString(), u"c"_qs})
        box.setValue(line);
    EXPECT_EQ(box.gdText(), u"b\r\nc\r\n"_qs);
    EXPECT_EQ(box.value(), u"c"_qs);
    box.clear();
    EXPECT_EQ(box.gdText(), QString());
}

// A disabled field's Disabled-group Base is ButtonFace. Enabling it again brings back a white
// Base.
TEST(InputBoxLook, DisabledBoxTakesButtonFace)
{
    NumericInputBox box;
    box.setGdEnabled(false);
    EXPECT_FALSE(box.textField()->isEnabled());
    EXPECT_EQ(box.textField()->palette().color(QPalette::Disabled, QPalette::Base),
              ControlColor::toQColor(ControlColor::ButtonFace));
    box.setGdEnabled(true);
    EXPECT_EQ(box.textField()->palette().color(QPalette::Base), QColor(Qt::white));
}

} // namespace
