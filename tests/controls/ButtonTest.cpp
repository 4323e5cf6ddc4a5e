// Labels and buttons as the windows use them: clicks, choice groups, tick states and the disabled look.
#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/ControlColor.h"
#include "controls/NormalLabel.h"
#include "controls/OptionButton.h"
#include "controls/OptionGroup.h"
#include "controls/SelectButton.h"
#include "controls/ShadowLabel.h"
#include "controls/ToggleButton.h"
#include "framework/Twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// One pressing scenario: a name for the test, whether the click handler disables the button, and
// whether parent lock is on.
struct PressCase
{
    const char* name;
    bool handlerDisables;
    bool parentLock;
};

class ButtonPress : public ::testing::TestWithParam<PressCase>
{
};

TEST_P(ButtonPress, CannotBePressedAgainWhileItsHandlerRuns)
{
    const PressCase& c = GetParam();
    QWidget host;
    auto* button = new Button(&host);
    button->setCaption(u"登録/更新"_qs);
    button->setParentLock(c.parentLock);
    button->resize(100, 30);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    bool innerEnabledDuring = true;
    bool hostEnabledDuring = true;
    int clicks = 0;
    // The handler records the inner button's and host's enabled states while it runs, then may
    // disable the button through setGdEnabled.
    QObject::connect(button, &Button::clicked, [&]() {
        ++clicks;
        innerEnabledDuring = button->innerButton()->isEnabled();
        hostEnabledDuring = host.isEnabled();
        if (c.handlerDisables)
            button->setGdEnabled(false);
    });
    QTest::mouseClick(button->innerButton(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The inner button is disabled for the length of the handler, so a second press cannot arrive
    // during it.
    EXPECT_FALSE(innerEnabledDuring);
    // The host is disabled during the handler only when parent lock is set.
    EXPECT_EQ(hostEnabledDuring, !c.parentLock);
    EXPECT_TRUE(host.isEnabled()) << "the host's state is restored";
    // Afterwards the inner button is enabled again, unless the handler's own setGdEnabled(false)
    // must be kept.
    EXPECT_EQ(button->innerButton()->isEnabled(), !c.handlerDisables);
}

// Each case is named after its name field, such as "parentLock".
INSTANTIATE_TEST_SUITE_P(Cases,
                         ButtonPress,
                         ::testing::Values(PressCase{"plain", false, false},
                                           PressCase{"handlerDisables", true, false},
                                           PressCase{"parentLock", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds an option group of three select buttons, each with a caption and a value the group's
// value is matched against.
class ChoiceGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        group = new OptionGroup(&host);
        group->setGeometry(0, 0, 200, 120);
        int y = 5;
        for (const auto& [caption, value] : {std::pair{u"メイン"_qs, u"メインパネル"_qs},
                                             std::pair{u"入札ログ"_qs, u"ログ"_qs},
                                             std::pair{u"グルーピング"_qs, u"グルーピング"_qs}}) {
            auto* b = new SelectButton(group);
            b->setCaption(caption);
            b->setSelectedValue(value);
            b->setGeometry(5, y, 150, 30);
            y += 35;
            buttons.push_back(b);
        }
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Each entry is the button's value times +1 if its inner button is checked or -1 if not. A
    // chosen button gives 1, an unchosen one 0, and -1 would mean value and check mark disagree.
    std::vector<int> states() const
    {
        std::vector<int> s;
        for (auto* b : buttons)
            s.push_back(b->value() * (b->innerButton()->isChecked() ? 1 : -1));
        return s;
    }

    QWidget host;
    OptionGroup* group = nullptr;
    std::vector<SelectButton*> buttons;
};

TEST_F(ChoiceGroupTest, WritingTheValuePressesItsButtonSilently)
{
    QSignalSpy clicks(group, &OptionGroup::clicked);
    // Setting the value presses the matching button without emitting clicked, and a value no
    // button holds releases them all.
    group->setValue(u"ログ"_qs);
    EXPECT_EQ(states(), (std::vector<int>{0, 1, 0}));
    group->setValue(u"nothing"_qs);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ChoiceGroupTest, ChoosingAnotherButtonReportsOnceAndTheSameOneNotAtAll)
{
    group->setValue(u"メインパネル"_qs);
    QSignalSpy clicks(group, &OptionGroup::clicked);
    QTest::mouseClick(buttons[2]->innerButton(), Qt::LeftButton);
    EXPECT_EQ(group->value(), u"グルーピング"_qs);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(clicks.count(), 1);
    // Clicking the already chosen button again emits nothing and leaves it pressed.
    QTest::mouseClick(buttons[2]->innerButton(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 1})) << "the chosen button stays down";
}

TEST(OptionButton, IsAsWideAsItsCaptionPlusASpaceAndTheMargin)
{
    OptionButton button;
    button.resize(500, 10);
    button.setCaption(u"一発"_qs);
    // The caption sets the width, replacing the 500 set before: the caption plus one space, plus
    // 250 twips converted to pixels.
    EXPECT_EQ(button.width(), QFontMetrics(button.font()).horizontalAdvance(u"一発 "_qs) + Twips::toPixels(250));
}

TEST(CheckBox, StoresItsStatesAndReportsUserClicks)
{
    QWidget host;
    auto* box = new CheckBox(&host);
    box->setCaption(u"確認"_qs);
    box->resize(120, 30);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // Any nonzero value set while enabled reads back as 1.
    box->setValue(5);
    EXPECT_EQ(box->value(), 1);
    box->setGdEnabled(false);
    // While gdEnabled is off, value 2 is kept and shown as the partly checked state, yet the
    // widget itself stays enabled.
    box->setValue(2);
    EXPECT_EQ(box->value(), 2);
    EXPECT_EQ(static_cast<QCheckBox*>(box->innerButton())->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(box->isEnabled()) << "grey shows enabled whatever gdEnabled says";

    box->setGdEnabled(true);
    box->setValue(0);
    QSignalSpy clicks(box, &CheckBox::clicked);
    // Clicking near the left edge at mid-height emits clicked once and turns value 0 into 1.
    QTest::mouseClick(box->innerButton(), Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(box->value(), 1);
}

TEST(ToggleButton, SpaceFlipsTheStateAndReports)
{
    QWidget host;
    auto* toggle = new ToggleButton(&host);
    toggle->setCaption(u"登録"_qs);
    toggle->resize(100, 30);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // 7 reads back as 1, the same as on the check box.
    toggle->setValue(7);
    EXPECT_EQ(toggle->value(), 1);
    toggle->setValue(0);
    QSignalSpy clicks(toggle, &ToggleButton::clicked);
    // Space flips the state from 0 to 1 and reports it as one click.
    QTest::keyClick(toggle->innerButton(), Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(toggle->value(), 1);
}

TEST(NormalLabel, EmptyTextIsOneSpaceWideAndOneLineHigh)
{
    NormalLabel label;
    // An empty text still sizes the label to one space wide and to the height of one full-width
    // character.
    label.setGdText(QString());
    const QFontMetrics m(label.font());
    EXPECT_EQ(label.width(), m.horizontalAdvance(u' '));
    EXPECT_EQ(label.height(), m.boundingRect(u"種"_qs).height());
}

TEST(NormalLabel, DisabledShowsEngravedTextAndEnablingHidesTheCopy)
{
    QWidget host;
    auto* label = new NormalLabel(&host);
    label->setGdText(u"ログインID"_qs);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Disabling shows a white copy of the text offset by (1, 1), with the front text in the button
    // shadow colour.
    label->setGdEnabled(false);
    EXPECT_TRUE(label->engravedCopy()->isVisible());
    EXPECT_EQ(label->engravedCopy()->pos(), QPoint(1, 1));
    EXPECT_EQ(label->frontLabel()->palette().color(QPalette::WindowText),
              ControlColor::toQColor(ControlColor::ButtonShadow));
    EXPECT_EQ(label->engravedCopy()->palette().color(QPalette::WindowText), QColor(Qt::white));
    label->setGdEnabled(true);
    EXPECT_FALSE(label->engravedCopy()->isVisible());
}

TEST(ShadowLabel, GapsSizeTheControlAndPlaceTheShadow)
{
    ShadowLabel label;
    label.setGdText(u"(アカウント設定 / ユーザー登録)"_qs);
    const QSize text = label.frontLabel()->size();
    // The default gaps are 10 twips each way; the control grows by one gap in both directions and
    // the shadow sits one gap down and right.
    const int gap = Twips::toPixels(10);
    EXPECT_EQ(label.size(), text + QSize(gap, gap));
    EXPECT_EQ(label.shadowLabel()->pos() - label.frontLabel()->pos(), QPoint(gap, gap));
    // Negative gaps move the shadow up and left by the same amount, while the size grows by their
    // magnitude as before.
    label.setGdTransverselGap(-10);
    label.setGdLongitudinalGap(-10);
    EXPECT_EQ(label.size(), text + QSize(gap, gap));
    EXPECT_EQ(label.shadowLabel()->pos() - label.frontLabel()->pos(), QPoint(-gap, -gap));
}

} // namespace
