// The design's colours on a light and on a dark desktop theme: system colours come from the palette,
// fixed colours that carry meaning stay readable, and controls follow a theme chosen while they run.
#include "controls/ControlColor.h"
#include "controls/Button.h"
#include "controls/NormalLabel.h"
#include "controls/NumericInputBox.h"
#include "controls/TextDisplay.h"
#include "support/ThemePalette.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::darkPalette;
using velmoro::test::PaletteScope;

namespace {

QPalette lightPalette()
{
    return QApplication::style()->standardPalette();
}

// The ratio is (L1 + 0.05) / (L2 + 0.05), with the lighter relative luminance always on top. So
// black and white give (1.0 + 0.05) / (0.0 + 0.05) = 21 in either order, and two equal colours
// give 1.
TEST(ControlColor, ContrastRatioFollowsTheWcagFormula)
{
    EXPECT_NEAR(ControlColor::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(ControlColor::contrastRatio(Qt::white, Qt::black), 21.0, 0.01);
    EXPECT_NEAR(ControlColor::contrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0, 0.001);
    // #767676 on white is the classic example just above 4.5.
    EXPECT_NEAR(ControlColor::contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

// One text colour on one background, to be passed through readableOn.
struct ReadableCase
{
    const char* what;
    QColor text;
    QColor background;
    // True when the pair already reaches ReadableContrast, so readableOn must return the text
    // colour unchanged; false when it must return a different colour.
    bool keptAsIs;
};

class Readable : public ::testing::TestWithParam<ReadableCase>
{
};

// Three rules are checked for every pair. The result reaches ReadableContrast on the background.
// It equals the input exactly when keptAsIs is set. A chromatic colour keeps its hue within 3
// degrees, so the blue caption is lightened or darkened but stays blue.
TEST_P(Readable, KeepsTheHueAndReachesTheContrast)
{
    const ReadableCase& c = GetParam();
    const QColor shown = ControlColor::readableOn(c.text, c.background);
    EXPECT_GE(ControlColor::contrastRatio(shown, c.background), ControlColor::ReadableContrast);
    if (c.keptAsIs)
        EXPECT_EQ(shown, c.text);
    else
        EXPECT_NE(shown, c.text);
    // Qt reports hslHue -1 for greys, black and white, so the hue is compared only for colours
    // with some saturation.
    if (c.text.hslSaturation() > 0)
        EXPECT_NEAR(shown.hslHue(), c.text.hslHue(), 3) << "the colour keeps its hue";
}

// The cases are paired so that one colour is kept on one background and changed on another: the
// button blue on a light and on a dark face, and white kept on navy while light grey must darken
// on white.
INSTANTIATE_TEST_SUITE_P(
    Colours,
    Readable,
    ::testing::Values(
        // The dark blue of 登録/更新 (value 12582912) on a light and on a dark button face.
        ReadableCase{"blue on light face", ControlColor::toQColor(12582912), QColor(0xef, 0xef, 0xef), true},
        ReadableCase{"blue on dark face", ControlColor::toQColor(12582912), QColor(0x35, 0x35, 0x35), false},
        // The edited-text blue (0xFF0000) on a dark field, and black text where a theme made it dark.
        ReadableCase{"edit blue on dark field", ControlColor::toQColor(0xFF0000), QColor(0x1e, 0x1e, 0x1e), false},
        ReadableCase{"black on dark", QColor(Qt::black), QColor(0x35, 0x35, 0x35), false},
        // Light text on a white field gets dark.
        ReadableCase{"light grey on white", QColor(0xee, 0xee, 0xee), QColor(Qt::white), false},
        ReadableCase{"white on navy", QColor(Qt::white), ControlColor::toQColor(8388608), true}),
    [](const auto& info) {
        std::string name = info.param.what;
        // gtest accepts only letters, digits and underscores in parameter names, so the spaces in
        // `what` become underscores.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Ties a system colour index to the palette role it must be read from at the moment toQColor is
// called.
struct SystemCase
{
    const char* name;
    quint32 value;
    QPalette::ColorRole role;
};

class SystemColor : public ::testing::TestWithParam<SystemCase>
{
};

// Each index is resolved under both palettes. A mapping that returned a fixed colour would match
// at most one of the two themes, so it fails here.
TEST_P(SystemColor, ComesFromTheCurrentPalette)
{
    for (const QPalette& theme : {lightPalette(), darkPalette()}) {
        PaletteScope scope(theme);
        EXPECT_EQ(ControlColor::toQColor(GetParam().value), theme.color(QPalette::Active, GetParam().role));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Indexes,
    SystemColor,
    ::testing::Values(SystemCase{"Window", ControlColor::Window, QPalette::Base},
                      SystemCase{"WindowText", ControlColor::WindowText, QPalette::Text},
                      SystemCase{"ButtonFace", ControlColor::ButtonFace, QPalette::Button},
                      SystemCase{"ButtonText", ControlColor::ButtonText, QPalette::ButtonText},
                      SystemCase{"ButtonShadow", ControlColor::ButtonShadow, QPalette::Dark},
                      SystemCase{"Highlight", ControlColor::Highlight, QPalette::Highlight},
                      SystemCase{"HighlightText", ControlColor::HighlightText, QPalette::HighlightedText},
                      SystemCase{"AppWorkspace", ControlColor::AppWorkspace, QPalette::Dark},
                      SystemCase{"DarkShadow", ControlColor::DarkShadow, QPalette::Shadow},
                      SystemCase{"ButtonHighlight", ControlColor::ButtonHighlight, QPalette::Light}),
    [](const auto& info) { return std::string(info.param.name); });

// On a light theme the four frame shades are fixed design colours. When
// ControlColor::darkPalette() reports a dark palette, they switch to the Shadow, Light, Midlight
// and Dark roles of that palette.
TEST(ControlColor, FrameShadesAreTheDesignsOnALightThemeAndThePalettesOnADarkOne)
{
    {
        // The inner block limits the light scope, so it has ended before the dark one is installed
        // below.
        PaletteScope light(lightPalette());
        EXPECT_FALSE(ControlColor::darkPalette());
        EXPECT_EQ(ControlColor::shade(ControlColor::Shade::Black), QColor(0, 0, 0));
        EXPECT_EQ(ControlColor::shade(ControlColor::Shade::White), QColor(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(ControlColor::shade(ControlColor::Shade::LightGrey), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(ControlColor::shade(ControlColor::Shade::Grey), QColor(0x80, 0x80, 0x80));
    }
    const QPalette dark = darkPalette();
    PaletteScope scope(dark);
    EXPECT_TRUE(ControlColor::darkPalette());
    EXPECT_EQ(ControlColor::shade(ControlColor::Shade::Black), dark.color(QPalette::Shadow));
    EXPECT_EQ(ControlColor::shade(ControlColor::Shade::White), dark.color(QPalette::Light));
    EXPECT_EQ(ControlColor::shade(ControlColor::Shade::LightGrey), dark.color(QPalette::Midlight));
    EXPECT_EQ(ControlColor::shade(ControlColor::Shade::Grey), dark.color(QPalette::Dark));
}

// The user switches the desktop to a dark theme while the program runs: boxes, labels and the blue
// caption follow at once.
TEST(ControlColor, ControlsFollowAThemeChosenWhileTheyRun)
{
    // The controls are children of host, which deletes them when the test ends.
    QWidget host;
    auto* box = new NumericInputBox(&host);
    box->setGeometry(10, 10, 100, 0);
    auto* display = new TextDisplay(&host);
    display->setGeometry(10, 40, 100, 0);
    auto* label = new NormalLabel(&host);
    label->setGdText(u"価格"_qs);
    auto* button = new Button(&host);
    button->setGdForeColor(12582912);
    host.show();
    // Read under the palette the application starts with; the inequality below shows that the
    // field changed rather than matching by chance.
    const QColor whiteField = box->textField()->palette().color(QPalette::Base);

    const QPalette dark = darkPalette();
    PaletteScope scope(dark);
    // Lets the palette change reach the controls before any colour is read back.
    QApplication::processEvents();
    const QColor field = box->textField()->palette().color(QPalette::Base);
    EXPECT_NE(field, whiteField);
    EXPECT_EQ(field, dark.color(QPalette::Base));
    // Each text colour is paired with the background it is drawn on, read back from the controls
    // themselves after the switch.
    const struct
    {
        const char* what;
        QColor text;
        QColor background;
    } pairs[] = {
        {"number box", box->textField()->palette().color(QPalette::Active, QPalette::Text), field},
        {"display box",
         display->textField()->palette().color(QPalette::Active, QPalette::Text),
         display->textField()->palette().color(QPalette::Base)},
        {"label", label->frontLabel()->palette().color(QPalette::WindowText), label->palette().color(QPalette::Window)},
        {"blue caption",
         button->innerButton()->palette().color(QPalette::Active, QPalette::ButtonText),
         button->innerButton()->palette().color(QPalette::Active, QPalette::Button)},
    };
    for (const auto& p : pairs)
        EXPECT_GE(ControlColor::contrastRatio(p.text, p.background), ControlColor::ReadableContrast) << p.what;
    // Entry 3 is the button's caption. Besides being readable it must stay clearly blue: its blue
    // channel must exceed its red one by more than 60.
    const QColor caption = pairs[3].text;
    EXPECT_GT(caption.blue(), caption.red() + 60) << "the caption stays blue";
}

} // namespace
