/*
 * Draws the status bar by hand: a sunken frame, a navy logo badge, the status text, a scrolling
 * stripe strip while the site is being reached, and a size grip in the corner. relayout works out
 * the logo, label and strip rectangles whenever the text, the size or the animation state changes,
 * and paintEvent draws from those rectangles alone. A timer moves the stripe offset on and
 * repaints just the strip. The bar's height follows the font, never less than the design height.
 */
#include "Statusbar.h"

#include <QAccessible>

#include "controls/ControlColor.h"
#include "framework/Twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace velmoro {

namespace {
constexpr int FrameTop = 2;
constexpr int GripInset = 11;
constexpr int StripHeight = 15;
constexpr int StripGap = 10;
constexpr int StripRoomMargin = 20;
} // namespace

Statusbar::Statusbar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Statusbar"));
    setAccessibleName(QStringLiteral("状況"));
    applyHeight();
    m_stripTimer.setInterval(StripStepMs);
    connect(&m_stripTimer, &QTimer::timeout, this, [this] {
        // The offset wraps at one stripe period, so it stays in 0 up to the period less one, which
        // the copies in paintEvent rely on.
        m_offset = (m_offset + StripStepPixels) % StripPeriodPixels;
        update(m_strip);
    });
}

void Statusbar::applyHeight()
{
    // A font 16 pixels high needs 16 + 2 × 2 + 2 = 22 pixels; the design height is kept when it is
    // taller.
    setFixedHeight(std::max(Height, QFontMetrics(font()).height() + 2 * FrameTop + 2));
}

void Statusbar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        applyHeight();
}

void Statusbar::setStatusMessage(const QString& text)
{
    m_message = text;
    // The text is painted; screen readers get it as the bar's description.
    setAccessibleDescription(text);
    // The event makes screen readers notice the new description.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    relayout();
    update();
}

void Statusbar::setGdChangeableLineVisible(bool visible)
{
    m_gripVisible = visible;
    update();
}

void Statusbar::accessAnimationStart()
{
    m_stripOn = true;
    m_stripTimer.start();
    relayout();
    update();
}

void Statusbar::accessAnimationStop()
{
    m_stripOn = false;
    m_stripTimer.stop();
    relayout();
    update();
}

bool Statusbar::hostMinimized() const
{
    return window() && window()->isMinimized();
}

bool Statusbar::gripShown() const
{
    return m_gripVisible && window() && !(window()->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

void Statusbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void Statusbar::relayout()
{
    // While the window is minimised the rectangles keep their last values.
    if (hostMinimized())
        return;
    const int logoWidth = Twips::toPixels(600, this);
    const int logoHeight = Twips::toPixels(240, this);
    m_logo = QRect(3, (height() - logoHeight) / 2 + 2, logoWidth, logoHeight);
    const QFontMetrics metrics(font());
    const int labelWidth = m_message.isEmpty() ? 0 : metrics.horizontalAdvance(m_message) + 2;
    m_label = QRect(m_logo.right() + 1 + 3, (height() - metrics.height()) / 2 + 1, labelWidth, metrics.height());
    m_strip = QRect();
    if (m_stripOn) {
        const int left = m_label.right() + 1 + StripGap;
        const int room = width() - left;
        // With a room of at least a period plus 20 the strip is one period wide; otherwise it is
        // the room less 20, and it is only kept above 20, so a room of 50 gives 30 while 35 gives
        // no strip.
        const int stripWidth = room >= StripPeriodPixels + StripRoomMargin ? StripPeriodPixels : room - StripRoomMargin;
        if (stripWidth > StripRoomMargin)
            m_strip = QRect(left, (height() - StripHeight) / 2, stripWidth, StripHeight);
    }
}

void Statusbar::paintEvent(QPaintEvent*)
{
    if (hostMinimized())
        return;
    QPainter painter(this);
    const QPalette& colors = palette();
    // A shown grip pulls the frame's right and bottom edges 11 pixels in.
    const int right = width() - 1 - (gripShown() ? GripInset : 0);
    const int bottom = height() - 1 - (gripShown() ? GripInset : 0);
    painter.setPen(colors.color(QPalette::Dark));
    painter.drawLine(0, FrameTop, right, FrameTop);
    painter.drawLine(0, FrameTop, 0, bottom);
    painter.setPen(ControlColor::shade(ControlColor::Shade::White));
    painter.drawLine(right, FrameTop, right, bottom);
    painter.drawLine(0, bottom, right, bottom);

    // The logo: the program's name on its navy badge, in a size that fits the badge.
    painter.fillRect(m_logo, QColor(0, 0, 128));
    painter.setPen(Qt::white);
    QFont logoFont = font();
    logoFont.setBold(true);
    const QString logo = QStringLiteral("Velmoro");
    // Tries sizes from the badge height less 4 downwards for the largest whose text fits the badge
    // width less 2; if none fits, size 6 stays.
    for (int pixels = m_logo.height() - 4; pixels > 5; --pixels) {
        logoFont.setPixelSize(pixels);
        if (QFontMetrics(logoFont).horizontalAdvance(logo) <= m_logo.width() - 2)
            break;
    }
    painter.setFont(logoFont);
    painter.drawText(m_logo, Qt::AlignCenter, logo);
    painter.setFont(font());

    if (!m_message.isEmpty()) {
        painter.setPen(colors.color(QPalette::WindowText));
        painter.drawText(m_label, Qt::AlignLeft | Qt::AlignVCenter, m_message);
    }
    if (!m_strip.isEmpty()) {
        painter.save();
        painter.setClipRect(m_strip);
        painter.fillRect(m_strip, colors.color(QPalette::Base));
        // Two copies of one stripe pattern, each jumping back behind the other: an endless scroll.
        for (int copy = 0; copy < 2; ++copy) {
            // With offset o, the copies start at o less one period and at o, so together they
            // cover the strip; as o wraps to 0 the second copy takes the first's place.
            const int start
                = m_strip.left() + (m_offset + copy * StripPeriodPixels) % (2 * StripPeriodPixels) - StripPeriodPixels;
            for (int x = start; x < start + StripPeriodPixels; x += 12)
                painter.fillRect(QRect(x, m_strip.top() + 2, 6, m_strip.height() - 4),
                                 colors.color(QPalette::Highlight));
        }
        painter.restore();
        painter.setPen(colors.color(QPalette::Dark));
        painter.drawRect(m_strip.adjusted(0, 0, -1, -1));
    }
    if (gripShown()) {
        // Nine short diagonals in the corner.
        for (int i = 0; i < 9; ++i) {
            // d runs 2, 3, 4, 6, 7, 8, 10, 11, 12: three groups of three lines, and the last of
            // each group is drawn white.
            const int d = 2 + i + (i / 3);
            painter.setPen(i % 3 == 2 ? QPen(ControlColor::shade(ControlColor::Shade::White))
                                      : QPen(colors.color(QPalette::Dark)));
            painter.drawLine(width() - 1, height() - 1 - d, width() - 1 - d, height() - 1);
        }
    }
}

} // namespace velmoro
