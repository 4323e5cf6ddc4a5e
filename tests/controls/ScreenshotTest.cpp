// A sample panel with the controls, rendered offscreen and saved under build/test-output; the checks
// read the pixels where each control must show its colours, its text and its alignment.
#include "SampleAuctionList.h"
#include "controls/Button.h"
#include "controls/ControlColor.h"
#include "controls/ListStoreModel.h"
#include "controls/NormalLabel.h"
#include "controls/NumericInputBox.h"
#include "controls/OptionButton.h"
#include "controls/OptionGroup.h"
#include "controls/SelectButton.h"
#include "controls/SelectListView.h"
#include "controls/SeparateLine.h"
#include "controls/StringInputBox.h"
#include "framework/JapaneseFonts.h"

#include <QDir>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// A pixel counts as ink only when its HSL lightness differs from the background's by more than 80
// on the 0–255 scale, so faint anti-aliased fringes are not counted.
bool isInk(const QColor& c, const QColor& background)
{
    return std::abs(c.lightness() - background.lightness()) > 80;
}

// Horizontal extent of the text drawn inside rect (panel coordinates), or an empty range.
std::pair<int, int> inkColumns(const QImage& image, const QRect& rect, const QColor& background)
{
    // The range starts inverted. If no pixel in rect is ink it stays {INT_MAX, -1}, which the
    // callers detect by testing right < 0.
    int left = INT_MAX, right = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (isInk(image.pixelColor(x, y), background)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// Builds a 700×360 panel with one of each control, shows it and grabs it into shot for every test.
// The tests read that image and map control or cell geometry into panel coordinates to know where
// to look.
class SamplePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.resize(700, 360);
        panel.setAutoFillBackground(true);

        auto* caption = new NormalLabel(&panel);
        caption->setGdFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 9));
        caption->setGdText(u"オークションID"_qs);
        caption->move(10, 14);

        idBox = new StringInputBox(&panel);
        idBox->setGeometry(110, 8, 120, 0);
        idBox->setValue(u"x123456789"_qs);

        priceBox = new NumericInputBox(&panel);
        priceBox->setGdIntPartLength(7);
        priceBox->setGdMaxLimit(Value(9999999));
        priceBox->setGeometry(240, 8, 100, 0);
        priceBox->setValue(Value(12000));
        // Disabled so that the disabled-look test has a subject. Its value 12000 is expected to
        // read back as "12,000".
        priceBox->setGdEnabled(false);

        auto* group = new OptionGroup(&panel);
        group->setGeometry(350, 4, 180, 34);
        for (const auto& [x, text] : {std::pair{4, u"一発"_qs}, std::pair{80, u"じわじわ"_qs}}) {
            auto* option = new OptionButton(group);
            option->setCaption(text);
            option->setSelectedValue(text);
            option->move(x, 4);
        }
        group->setValue(u"一発"_qs);

        auto* button = new Button(&panel);
        button->setCaption(u"登録/更新"_qs);
        button->setGdForeColor(12582912);
        button->setGeometry(540, 6, 90, 28);

        line = new SeparateLine(&panel);
        line->setGeometry(0, 44, 700, 2);

        list = new SelectListView(&panel);
        list->setGeometry(10, 52, 680, 300);
        list->setGdColumns(u"オークションID;品名;状態;Disp設定価格"_qs);
        list->setGdColumnsHead(u"オークションID;品名;状態;設定価格"_qs);
        list->setGdColumnsWidth(u"110;250;90;120"_qs);
        list->setGdColumnsAlignment(u"L;L;C;R"_qs);
        list->setGdValueFieldIndex(u"オークションID"_qs);
        // Of these three rows, row 1 (b200) becomes the selected one through setValue below. Row 2
        // serves as the unselected row in the tests.
        list->setValueXML(testdata::auctionListXml({{u"a100"_qs, u"腕時計"_qs, u"待機中"_qs, 900, 0},
                                                    {u"b200"_qs, u"カメラ"_qs, u"トップ"_qs, 10000, 0},
                                                    {u"c300"_qs, u"レンズ"_qs, u"価格オーバー"_qs, 1500, 0}}));
        list->setValue(u"b200"_qs);

        panel.show();
        // The grab is taken only after the window is exposed. If the wait fails, the fatal
        // assertion stops SetUp before any image is taken or saved.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        shot = panel.grab().toImage();
        // The folder is created first so that save has somewhere to write. The saved file is for
        // people to look at, while the checks use shot in memory.
        QDir().mkpath(QStringLiteral(VELMORO_TEST_OUTPUT_DIR));
        shot.save(QStringLiteral(VELMORO_TEST_OUTPUT_DIR "/controls_sample_panel.png"));
    }

    // A cell's rectangle in panel coordinates.
    QRect cellRect(int row, int column) const
    {
        // visualRect is in the viewport's coordinates. Mapping its top-left through the viewport
        // to the panel puts it in the same coordinates as the grabbed image.
        const QRect r = list->view()->visualRect(list->model()->index(row, column));
        return QRect(list->view()->viewport()->mapTo(&panel, r.topLeft()), r.size());
    }

    QWidget panel;
    StringInputBox* idBox = nullptr;
    NumericInputBox* priceBox = nullptr;
    SeparateLine* line = nullptr;
    SelectListView* list = nullptr;
    QImage shot;
};

TEST_F(SamplePanel, SelectedRowShowsTheHighlightAndOthersTheBackground)
{
    const QColor highlight = list->view()->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor base = list->view()->palette().color(QPalette::Active, QPalette::Base);
    // If highlight and base were equal, the two pixel checks below could not tell a selected row
    // from an unselected one.
    ASSERT_NE(highlight, base);
    // The right end of the title cell holds no text: pure row colour.
    const QRect selected = cellRect(1, 1);
    const QRect other = cellRect(2, 1);
    // Sampling 4 pixels inside the right edge at the vertical centre keeps clear of the cell
    // border and of the left-aligned title text.
    EXPECT_EQ(shot.pixel(selected.right() - 4, selected.center().y()), highlight.rgb());
    EXPECT_EQ(shot.pixel(other.right() - 4, other.center().y()), base.rgb());
}

TEST_F(SamplePanel, PriceColumnIsRightAlignedAndIdColumnLeftAligned)
{
    const QColor base = list->view()->palette().color(QPalette::Base);
    const QRect price = cellRect(2, 3);
    // Row 2 is unselected, so its background is Base and anything clearly lighter or darker counts
    // as text.
    const auto [priceLeft, priceRight] = inkColumns(shot, price, base);
    ASSERT_GE(priceRight, 0) << "the price text is drawn";
    // Right alignment means the ink ends within 10 pixels of the cell's right edge and begins
    // right of its centre. The id checks below mirror this for left alignment.
    EXPECT_GT(priceRight, price.right() - 10);
    EXPECT_GT(priceLeft, price.center().x());

    const QRect id = cellRect(2, 0);
    const auto [idLeft, idRight] = inkColumns(shot, id, base);
    ASSERT_GE(idRight, 0);
    EXPECT_LT(idLeft, id.left() + 10);
    EXPECT_LT(idRight, id.center().x());
}

TEST_F(SamplePanel, HeaderShowsEachHeadingInsideItsSectionInTheJapaneseFont)
{
    QHeaderView* header = list->view()->header();
    const QColor face = header->palette().color(QPalette::Button);
    const QStringList headings{u"オークションID"_qs, u"品名"_qs, u"状態"_qs, u"設定価格"_qs};
    for (int c = 0; c < headings.size(); ++c) {
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headings.at(c));
        // sectionViewportPosition is in the header viewport's coordinates, so it is mapped to the
        // panel before sampling the image.
        const QPoint origin = header->viewport()->mapTo(&panel, QPoint(header->sectionViewportPosition(c), 0));
        // The section is inset by 2 pixels on each side and 3 on top and bottom, so that section
        // borders are not read as ink.
        const QRect section(origin.x() + 2, origin.y() + 3, header->sectionSize(c) - 4, header->height() - 6);
        const auto [left, right] = inkColumns(shot, section, face);
        EXPECT_GE(right, 0) << "heading " << c << " is drawn";
        // Text as wide as the heading in the header's font: nothing clipped, nothing left out.
        const int expected = QFontMetrics(header->font()).horizontalAdvance(headings.at(c));
        // The 4-pixel tolerance allows for glyph side bearings and anti-aliasing, which the
        // advance width does not match exactly.
        EXPECT_NEAR(right - left + 1, expected, 4) << "heading " << c;
    }
    // QFontInfo reports the family actually resolved, not the one requested, and the message
    // prints it when the check fails.
    EXPECT_TRUE(QFontInfo(list->font()).family().startsWith(u"IPA"_qs))
        << QFontInfo(list->font()).family().toStdString();
}

TEST_F(SamplePanel, DisabledNumberBoxShowsButtonFaceAndItsSunkenFrame)
{
    const QPoint at = priceBox->mapTo(&panel, QPoint(0, 0));
    // fieldRect is in the box's own coordinates, so it is translated by the box's panel origin to
    // index the image.
    const QRect field = priceBox->fieldRect().translated(at);
    EXPECT_EQ(shot.pixel(field.left() + 2, field.top() + 1), ControlColor::toQColor(ControlColor::ButtonFace).rgb());
    // Style 6: outer top-left line button shadow, inner top-left line black.
    EXPECT_EQ(shot.pixel(at + QPoint(5, 0)), ControlColor::toQColor(ControlColor::ButtonShadow).rgb());
    // The pixel one row below the shadow line belongs to the inner frame line.
    EXPECT_EQ(shot.pixel(at + QPoint(5, 1)), QColor(Qt::black).rgb());
    EXPECT_EQ(priceBox->gdText(), u"12,000"_qs);
}

TEST_F(SamplePanel, SeparatorIsAGreyLineOverAWhiteOne)
{
    const QPoint at = line->mapTo(&panel, QPoint(100, 0));
    // The separator's top pixel row is 0x80 grey, and the row directly beneath it is white.
    EXPECT_EQ(shot.pixel(at), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(shot.pixel(at + QPoint(0, 1)), qRgb(0xFF, 0xFF, 0xFF));
}

} // namespace
