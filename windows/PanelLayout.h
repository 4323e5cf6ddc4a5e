#pragma once

#include <QFont>
#include <QRect>

#include <optional>

class QWidget;

namespace velmoro {
class NormalLabel;
}

namespace velmoro::PanelLayout {

// The gap the child windows keep between their edges and the control that fills them, in pixels.
inline constexpr int Margin = 5;

// Whether the window, or the frame's sub-window that holds it, is minimised: layouts wait until it is
// restored, so that no control shrinks to nothing.
bool isMinimized(const QWidget& window);

// Places control Margin pixels from the window's top and left edges, with the window's inner width and
// height less twice the margin (never negative).
void fillWithMargin(const QWidget& window, QWidget& control);

// A design rectangle given in twips, in pixels of the screen the widget is on (the primary one without).
QRect fromTwips(int left, int top, int width, int height, const QWidget* on = nullptr);

// A caption placed at the design rectangle's corner; it sizes itself to its text.
NormalLabel* addLabel(QWidget* parent,
                      const QString& name,
                      const QString& text,
                      const QRect& at,
                      const std::optional<QFont>& font = std::nullopt);

} // namespace velmoro::PanelLayout
