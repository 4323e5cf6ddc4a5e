// The splitter dragged by the user and resized by its window.
#include "controls/Container.h"
#include "controls/ControlColor.h"
#include "controls/DesignBox.h"
#include "controls/PaneSplitter.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

class SplitterTest : public ::testing::Test
{
protected:
    // The splitter and both panes are children of host, and the panes are placed in host
    // coordinates: the first pane starts at the splitter's own corner (10, 10). The 300 sets the
    // initial split. Tile mode 1 lays the panes side by side, and `drag` moves along x in that
    // mode.
    void attach(int mode, int fixedType)
    {
        splitter = new PaneSplitter(&host);
        first = new Container(&host);
        second = new Container(&host);
        splitter->setGeometry(10, 10, 600, 400);
        splitter->setTileMode(mode);
        splitter->attachObjects(first, second, false, 300, fixedType);
        host.resize(700, 500);
        host.show();
    }
    void drag(int from, int to)
    {
        // The point is along the split axis. The other coordinate, 50, keeps the press inside the
        // bar's length.
        const auto point = [&](int p) { return splitter->tileMode() == 1 ? QPoint(p, 50) : QPoint(50, p); };
        QTest::mousePress(splitter, Qt::LeftButton, {}, point(from));
        QTest::mouseMove(splitter, point(to));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, point(to));
    }

    QWidget host;
    PaneSplitter* splitter = nullptr;
    Container* first = nullptr;
    Container* second = nullptr;
};

// With the split at 300, the second pane takes 600 - 300 - bar. Dragging to x = 5 stops the first
// pane at 15. Dragging to 598 leaves the second pane 15. The widths always add up to 600.
TEST_F(SplitterTest, SideBySideStartsAtTheInitialSizeAndStopsAtTheMinimums)
{
    attach(1, 0);
    const int bar = PaneSplitter::barPixels();
    EXPECT_EQ(first->geometry(), QRect(10, 10, 300, 400));
    EXPECT_EQ(second->geometry(), QRect(10 + 300 + bar, 10, 600 - 300 - bar, 400));

    QSignalSpy moves(splitter, &PaneSplitter::splitterMoved);
    drag(301, 5);
    EXPECT_EQ(first->width(), 15);
    EXPECT_EQ(moves.count(), 1);
    drag(16, 598);
    EXPECT_EQ(second->width(), 15);
    EXPECT_EQ(first->width() + bar + second->width(), 600);
}

// A press at 100 lies inside the first pane, not on the bar at 300, so nothing moves and no signal
// is sent.
TEST_F(SplitterTest, APressOutsideTheBarDoesNotDrag)
{
    attach(1, 0);
    QSignalSpy moves(splitter, &PaneSplitter::splitterMoved);
    drag(100, 200);
    EXPECT_EQ(first->width(), 300);
    EXPECT_EQ(moves.count(), 0);
}

// With fixed type 1 the 300 is counted from the far end: first = 400 - 300 = 100, and second = 400
// - 100 - bar. After a resize to 500 the second pane keeps its height and the first grows to 200.
TEST_F(SplitterTest, FixedTypeKeepsTheSecondPaneWhenResized)
{
    attach(0, 1);
    EXPECT_EQ(second->height(), 400 - (400 - 300) - PaneSplitter::barPixels());
    const int secondHeight = second->height();
    splitter->resize(600, 500);
    EXPECT_EQ(second->height(), secondHeight);
    EXPECT_EQ(first->height(), 500 - 300);
}

// The first pane stays at 300 while the splitter grows. When the splitter shrinks to 200, the
// second width is expected to be 0, not negative.
TEST_F(SplitterTest, WithoutFixedTypeTheFirstPaneKeepsItsSize)
{
    attach(1, 0);
    splitter->resize(800, 400);
    EXPECT_EQ(first->width(), 300);
    splitter->resize(200, 400);
    EXPECT_EQ(second->width(), 0) << "no room left for the second pane";
}

// Resizes made while the container is hidden may or may not be reported, hence at least one. Once
// it is shown, each resize is reported exactly once.
TEST(Container, ReportsEveryResize)
{
    Container container;
    QSignalSpy resizes(&container, &Container::resized);
    container.resize(100, 100);
    container.show();
    container.resize(120, 80);
    EXPECT_GE(resizes.count(), 1);
    const int before = resizes.count();
    container.resize(130, 90);
    EXPECT_EQ(resizes.count(), before + 1);
}

} // namespace

namespace {

struct FrameCase
{
    int style;
    quint32 outerTop; // pixel (5, 0), a design colour
    quint32 innerTop; // pixel (5, 1)
};

class DesignBoxFrame : public ::testing::TestWithParam<FrameCase>
{
};

// The host's Window colour is set to a green that the box is expected to show wherever its style
// draws no line. The top two rows at x = 5 are compared with the outer and inner line colours of
// the style.
TEST_P(DesignBoxFrame, DrawsTheStyleLines)
{
    const FrameCase& c = GetParam();
    QWidget host;
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x80, 0x40));
    host.setPalette(pal);
    auto* box = new DesignBox(&host);
    box->setGeometry(0, 0, 160, 40);
    box->setGdSpecialEffect(c.style);
    const QImage shot = box->grab().toImage();
    EXPECT_EQ(shot.pixel(5, 0), ControlColor::toQColor(c.outerTop).rgb());
    EXPECT_EQ(shot.pixel(5, 1), ControlColor::toQColor(c.innerTop).rgb());
    EXPECT_EQ(shot.pixel(80, 20), qRgb(0x40, 0x80, 0x40)) << "the inside follows the host's background";
}

INSTANTIATE_TEST_SUITE_P(Styles,
                         DesignBoxFrame,
                         // The host's background 0x408040 shows where a style draws no line.
                         ::testing::Values(FrameCase{7, ControlColor::ButtonShadow, 0xFFFFFF},
                                           FrameCase{1, 0x408040, 0x408040},
                                           FrameCase{2, 0x000000, 0x408040}));

// The caption rectangle stays empty until the box has a filled face. Once it is filled, a pixel
// just inside the caption's corner must show the back colour. When the box is lower than the
// caption, the caption's top is expected at 2.
TEST(DesignBox, CaptionShowsOnlyOnTheFilledFace)
{
    DesignBox box;
    box.resize(166, 28);
    box.setGdText(u"グルーピング"_qs);
    EXPECT_TRUE(box.captionRect().isEmpty());
    box.setGdBackStyle(true);
    box.setGdBackColor(8388608);
    const QRect caption = box.captionRect();
    EXPECT_EQ(caption.left(), 3);
    EXPECT_EQ(box.grab().toImage().pixel(caption.left() + 1, caption.top() + 1), qRgb(0, 0, 0x80));
    box.resize(166, 12);
    EXPECT_EQ(box.captionRect().top(), 2) << "a box lower than the caption puts it at the top";
}

} // namespace
