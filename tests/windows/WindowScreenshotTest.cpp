// The four windows rendered offscreen with sample data and saved under build/test-output. The checks
// read what must be seen there: every heading of the auction list, its Japanese rows and the centred
// state, the log's colours, the grouping panel's navy title boxes, and the account window's controls
// where the design puts them.
#include "PanelHarness.h"
#include "SampleLists.h"

#include "controls/Button.h"
#include "controls/Container.h"
#include "controls/ControlColor.h"
#include "controls/DesignBox.h"
#include "controls/ListStoreModel.h"
#include "controls/LogBox.h"
#include "controls/ToggleButton.h"
#include "framework/Twips.h"
#include "windows/AccountWindow.h"
#include "windows/AuctionListView.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"
#include "windows/MainPanelWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::PanelHarness;
using velmoro::testdata::SampleAuction;

namespace {

// Sample rows fed to the list and grouping windows. The main-panel test reads row 1 (its title,
// and its state set to 入札中) and row 2 (z300000003, the selected auction).
const std::vector<SampleAuction> Samples{
    {u"x100000001"_qs, u"ロレックス 腕時計 デイトジャスト 美品"_qs, u"待機中"_qs, 250000, 180000, u"A"_qs},
    {u"y200000002"_qs, u"ニコン フィルムカメラ F3 ボディ"_qs, u"トップ"_qs, 45000, 38000, {}},
    {u"z300000003"_qs, u"単焦点レンズ 50mm F1.4"_qs, u"価格オーバー"_qs, 15000, 16500, u"C"_qs},
    {u"w400000004"_qs, u"万年筆 14K 字幅M"_qs, u""_qs, 8000, 0, {}},
};

bool isInk(const QColor& c, const QColor& background)
{
    // Lightness runs from 0 to 255. A gap of more than 80 counts black text on a light face (for
    // example 0 against 240) as ink, and leaves faint antialiased fringes close to the background
    // out.
    return std::abs(c.lightness() - background.lightness()) > 80;
}

// The smallest rectangle inside rect that holds every pixel that stands out from background.
QRect inkBox(const QImage& image, const QRect& rect, const QColor& background)
{
    // A null QRect united with a 1x1 rect gives that rect, so the box grows from nothing. It stays
    // empty when no pixel stands out, and callers test this with isEmpty.
    QRect box;
    // right() and bottom() are inclusive (left + width - 1), so the loops cover every pixel of
    // rect.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (isInk(image.pixelColor(x, y), background))
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage shoot(QWidget* window, const QString& name)
{
    // Pending events are processed first so that layout and the data just set are painted before
    // the grab.
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    QDir().mkpath(QStringLiteral(VELMORO_TEST_OUTPUT_DIR));
    // A failed save fails the test, but the image is still returned so the checks on it still run.
    EXPECT_TRUE(image.save(QStringLiteral(VELMORO_TEST_OUTPUT_DIR "/windows_%1.png").arg(name)));
    return image;
}

// A child's rectangle in window coordinates.
QRect placeOf(const QWidget* child, const QWidget* window)
{
    // mapTo needs window to be an ancestor of child. The size is kept, since child widgets are not
    // scaled.
    return QRect(child->mapTo(window, QPoint(0, 0)), child->size());
}

class WindowScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Room for the widest panel.
        fw.openFrame()->resize(1500, 760);
    }
    PanelHarness fw;
};

TEST_F(WindowScreenshotTest, MainPanelShowsEveryHeadingAndTheRows)
{
    auto* panel = fw.open<MainPanelWindow>();
    // At 1560 px wide, all 17 columns fit. The in-window check below stops at the first column
    // that does not.
    fw.host(u"メインパネル"_qs, u"メインパネル"_qs)->resize(1560, 260);
    fw.windowData(u"メインパネル"_qs, u"オークション入札リストXML"_qs, Value(testdata::auctionListXml(Samples)));
    fw.windowData(u"メインパネル"_qs, u"オークション入札リスト"_qs, Value(u"z300000003"_qs));
    // The fourth argument limits this state to y200000002, which is row 1.
    fw.windowData(u"メインパネル"_qs, u"入札リストXML状態"_qs, Value(u"入札中"_qs), u"y200000002"_qs);
    AuctionListView* list = panel->auctionList();
    const QImage shot = shoot(panel, u"main_panel"_qs);

    QHeaderView* header = list->view()->header();
    const QColor face = header->palette().color(QPalette::Button);
    const QFontMetrics headerFont(header->font());
    const QStringList headings = AuctionListView::headings().split(u';');
    ASSERT_EQ(headings.size(), 17);
    for (int c = 0; c < headings.size(); ++c) {
        SCOPED_TRACE(headings.at(c).toStdString());
        // sectionViewportPosition is an x in the header's viewport, so the section is mapped from
        // there into panel coordinates. It spans the whole header height.
        const QRect section(header->viewport()->mapTo(panel, QPoint(header->sectionViewportPosition(c), 0)),
                            QSize(header->sectionSize(c), header->height()));
        ASSERT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(section)) << "every column is on the window";
        // The inset of 2 px sideways and 3 px vertically leaves out section borders, which would
        // count as ink against the button face.
        const QRect ink = inkBox(shot, section.adjusted(2, 3, -2, -3), face);
        ASSERT_FALSE(ink.isEmpty()) << "the heading is drawn";
        const int advance = headerFont.horizontalAdvance(headings.at(c));
        // The width is compared only when the heading has more than 8 px to spare. A 60-px heading
        // is checked in a 69-px section and skipped in a 66-px one, where it may not be drawn
        // whole.
        if (advance + 8 < section.width()) {
            EXPECT_NEAR(ink.width(), advance, 4) << "the whole heading shows";
        }
    }

    const QColor base = list->view()->palette().color(QPalette::Base);
    const auto cellRect = [&](int row, int column) {
        const QRect r = list->view()->visualRect(list->model()->index(row, column));
        // visualRect is in viewport coordinates, so it is mapped through the viewport into the
        // panel.
        return QRect(list->view()->viewport()->mapTo(panel, r.topLeft()), r.size());
    };
    const QRect title = cellRect(1, 1);
    const QRect titleInk = inkBox(shot, title.adjusted(1, 1, -1, -1), base);
    EXPECT_NEAR(titleInk.width(), QFontMetrics(list->font()).horizontalAdvance(Samples[1].title), 4);
    EXPECT_LT(titleInk.left(), title.left() + 8) << "titles are left-aligned";
    const QRect state = cellRect(1, 2);
    const QRect stateInk = inkBox(shot, state.adjusted(1, 1, -1, -1), base);
    EXPECT_NEAR(stateInk.width(), QFontMetrics(list->font()).horizontalAdvance(u"入札中"_qs), 4);
    EXPECT_NEAR(stateInk.center().x(), state.center().x(), 3) << "states are centred";
    const QColor highlight = list->view()->palette().color(QPalette::Active, QPalette::Highlight);
    // The pixel is taken 3 px in from the right edge of row 2's title cell, away from the
    // left-aligned text. Its colour must match the active highlight within 4 per channel.
    const QColor selected = shot.pixelColor(cellRect(2, 1).right() - 3, cellRect(2, 1).center().y());
    EXPECT_NEAR(selected.red(), highlight.red(), 4) << "the selected row shows";
    EXPECT_NEAR(selected.green(), highlight.green(), 4);
    EXPECT_NEAR(selected.blue(), highlight.blue(), 4);
}

TEST_F(WindowScreenshotTest, LogShowsItsLinesOnTheHighlightTextColour)
{
    auto* log = fw.open<LogWindow>();
    fw.host(u"ログ"_qs, u"ログ"_qs)->resize(900, 380); // wide enough that no line wraps
    for (const QString& line :
         {u"2024/03/10 12:00:00 x100000001 > 入札価格(250,000円)、 入札個数(1) 入札しました。"_qs,
          u"2024/03/10 12:00:05 (エラー)y200000002 > 通信エラー\r\n(ページが取得できませんでした)"_qs})
        fw.windowData(u"ログ"_qs, u"ログ"_qs, Value(line));
    const QImage shot = shoot(log, u"log"_qs);
    const QRect field = placeOf(log->log()->textArea()->viewport(), log);
    const QColor paper = ControlColor::toQColor(ControlColor::HighlightText);
    // The pixel is 4 px in from the field's bottom-right corner, past any text, so it shows the
    // plain paper colour.
    EXPECT_EQ(shot.pixel(field.right() - 4, field.bottom() - 4), paper.rgb());

    // Bands of text rows: two entries, the second on two lines because of its own line break.
    int bands = 0;
    bool inText = false;
    for (int y = field.top(); y <= field.bottom(); ++y) {
        const bool ink = !inkBox(shot, QRect(field.left(), y, field.width(), 1), paper).isEmpty();
        // A band starts on each ink row that follows a row without ink. The \r\n in the second
        // entry gives it two bands, and the 900-px width keeps wrapping from adding more.
        bands += ink && !inText;
        inText = ink;
    }
    EXPECT_EQ(bands, 3);
}

TEST_F(WindowScreenshotTest, GroupingShowsTheNavyTitleBoxesAndTheButtonCaptions)
{
    auto* grouping = fw.open<GroupingWindow>();
    fw.host(u"グルーピング"_qs, u"グルーピング"_qs)->resize(1000, 560);
    fw.windowData(u"グルーピング"_qs, u"オークション入札リストXML"_qs, Value(testdata::auctionListXml(Samples)));
    fw.windowData(
        u"グルーピング"_qs, u"グルーピングリストXML"_qs, Value(testdata::auctionListXml({Samples[0], Samples[2]})));
    fw.windowData(u"グルーピング"_qs,
                  u"グルーピング個数リストXML"_qs,
                  Value(testdata::groupCountXml(
                      {{u"A"_qs, 1, 0}, {u"B"_qs, 0, 0}, {u"C"_qs, 2, 1}, {u"D"_qs, 0, 0}, {u"E"_qs, 0, 0}})));
    fw.windowData(u"グルーピング"_qs, u"グルーピング個数リスト"_qs, Value(u"C"_qs));
    fw.windowData(u"グルーピング"_qs, u"グルーピング購入個数"_qs, Value::integer(2));
    const QImage shot = shoot(grouping, u"grouping"_qs);

    const QColor navy(0, 0, 0x80);
    for (const char16_t* name : {u"DesignBox2", u"DesignBox1"}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        const auto* box = grouping->findChild<DesignBox*>(QString::fromUtf16(name));
        ASSERT_NE(box, nullptr);
        const QRect place = placeOf(box, grouping);
        // Pixels 5 px in from both edges at mid-height must be exactly navy, so the box is filled
        // across its width.
        EXPECT_EQ(shot.pixel(place.left() + 5, place.center().y()), navy.rgb());
        EXPECT_EQ(shot.pixel(place.right() - 5, place.center().y()), navy.rgb());
        const QRect caption = box->captionRect().translated(place.topLeft());
        // The caption is measured against navy, so only its light text counts. Its width must
        // match the font's advance and sit centred within 4 px.
        const QRect ink = inkBox(shot, caption, navy);
        EXPECT_NEAR(ink.width(), QFontMetrics(box->font()).horizontalAdvance(box->gdText()), 4);
        EXPECT_NEAR(ink.center().x(), place.center().x(), 4);
    }
    const QRect panel = placeOf(grouping->registrationPanel(), grouping);
    const QRect upperPane = placeOf(grouping->groupingPane(), grouping);
    EXPECT_EQ(panel.right(), upperPane.right()) << "the registration panel sits at the right edge";
    for (const char16_t* name : {u"BTグループA", u"BTグループE", u"BT落札個数クリア"}) {
        const auto* button = grouping->findChild<Button*>(QString::fromUtf16(name));
        ASSERT_NE(button, nullptr);
        // The 3-px inset leaves out the button frame, so only the caption can be ink against the
        // face colour.
        const QRect place = placeOf(button, grouping).adjusted(3, 3, -3, -3);
        const QColor face = button->innerButton()->palette().color(QPalette::Button);
        EXPECT_FALSE(inkBox(shot, place, face).isEmpty()) << QString::fromUtf16(name).toStdString();
    }
}

TEST_F(WindowScreenshotTest, AccountWindowPlacesItsControlsAsDesigned)
{
    auto* account = fw.open<AccountWindow>();
    fw.windowData(u"ユーザー登録"_qs, u"LoginID"_qs, Value(u"alice_01"_qs));
    fw.windowData(u"ユーザー登録"_qs, u"Passwd"_qs, Value(u"secret"_qs));
    const QImage shot = shoot(account, u"account"_qs);
    // The window's size is given in twips and converted by Twips::toPixels, in the same units as
    // the place table below.
    EXPECT_EQ(shot.size(), QSize(Twips::toPixels(8040), Twips::toPixels(4605)));

    struct Place
    {
        const char16_t* name;
        QRect twips;
        bool sized; // false: the control sizes itself from its text
    };
    const Place places[] = {
        {u"ShadowLabel1", {345, 285, 4980, 375}, false},
        {u"DesignBox1", {420, 1005, 5820, 1575}, true},
        {u"NormalLabel1", {990, 1380, 1395, 225}, false},
        {u"TBLoginID", {2475, 1335, 3165, 345}, true},
        {u"NormalLabel2", {990, 1920, 900, 225}, false},
        {u"TBPasswd", {2475, 1875, 3165, 345}, true},
        {u"CHユーザー登録", {6375, 3135, 1245, 390}, true},
        {u"BT閉じる", {6375, 3705, 1245, 390}, true},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(QString::fromUtf16(p.name).toStdString());
        const QWidget* control = account->findChild<QWidget*>(QString::fromUtf16(p.name));
        ASSERT_NE(control, nullptr);
        const QRect at = control->geometry();
        // The table is in twips, at 15 per pixel. For example, TBLoginID at 2475 twips is at 165
        // px, and its 3165-twip width is 211 px. The 1-px tolerance covers rounding.
        EXPECT_NEAR(at.left(), p.twips.left() / 15.0, 1);
        EXPECT_NEAR(at.top(), p.twips.top() / 15.0, 1);
        // Self-sizing labels are checked for position only.
        if (p.sized) {
            EXPECT_NEAR(at.width(), p.twips.width() / 15.0, 1);
            // Input boxes take their height from their font: one line of text and the frame.
            EXPECT_NEAR(at.height(), p.twips.height() / 15.0, 2);
        }
        EXPECT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(at)) << "inside the window";
    }

    // The title shows white text over a darker shadow, on the window's own background.
    const QWidget* title = account->findChild<QWidget*>(u"ShadowLabel1"_qs);
    const QRect titlePlace = placeOf(title, account);
    const QColor background = account->palette().color(QPalette::Window);
    int white = 0, shadow = 0;
    for (int y = titlePlace.top(); y <= titlePlace.bottom(); ++y)
        for (int x = titlePlace.left(); x <= titlePlace.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            white += c == QColor(Qt::white);
            // Only exact white counts as title text. A pixel counts as shadow when it is more than
            // 40 lighter-scale steps darker than the window background, and each kind must cover
            // more than 50 pixels.
            shadow += c.lightness() < background.lightness() - 40;
        }
    EXPECT_GT(white, 50);
    EXPECT_GT(shadow, 50);
    // The captions end before their fields.
    for (const auto& [caption, field] :
         {std::pair{u"NormalLabel1"_qs, u"TBLoginID"_qs}, std::pair{u"NormalLabel2"_qs, u"TBPasswd"_qs}}) {
        const QRect label = placeOf(account->findChild<QWidget*>(caption), account);
        const QRect box = placeOf(account->findChild<QWidget*>(field), account);
        const QRect ink = inkBox(shot, label, background);
        ASSERT_FALSE(ink.isEmpty()) << caption.toStdString();
        // Measuring ink rather than the label's geometry allows a label box that overlaps its
        // field, as long as the drawn text ends first.
        EXPECT_LT(ink.right(), box.left()) << caption.toStdString();
    }
    // The toggle's caption is drawn on it.
    const QRect toggle = placeOf(account->registerToggle(), account).adjusted(3, 3, -3, -3);
    const QColor face = account->registerToggle()->innerButton()->palette().color(QPalette::Button);
    EXPECT_FALSE(inkBox(shot, toggle, face).isEmpty());
}

} // namespace
