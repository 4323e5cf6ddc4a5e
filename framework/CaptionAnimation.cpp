/*
 * Plays a rubber-band outline that shrinks over 250 ms from a widget's rectangle to a 1×1
 * rectangle at the global origin, then closes and frees itself.
 */
#include "CaptionAnimation.h"

#include <QPropertyAnimation>
#include <QRubberBand>
#include <QWidget>

namespace velmoro {

namespace {
constexpr int DurationMs = 250;
}

void CaptionAnimation::animeWindow(const QWidget* window)
{
    if (!window)
        return;
    // With no parent the outline is a window of its own; WA_DeleteOnClose frees it when finished
    // closes it, and the animation, parented to the outline, goes with it.
    auto* outline = new QRubberBand(QRubberBand::Rectangle);
    outline->setAttribute(Qt::WA_DeleteOnClose);
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A top-level window uses its frame including decorations; a child widget is mapped to global
    // coordinates, so both are in screen terms like the outline.
    const QRect from
        = window->isWindow() ? window->frameGeometry() : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    outline->setGeometry(from);
    outline->show();
    auto* animation = new QPropertyAnimation(outline, "geometry", outline);
    animation->setDuration(DurationMs);
    animation->setStartValue(from);
    animation->setEndValue(QRect(0, 0, 1, 1));
    QObject::connect(animation, &QPropertyAnimation::finished, outline, &QWidget::close);
    animation->start();
}

} // namespace velmoro
