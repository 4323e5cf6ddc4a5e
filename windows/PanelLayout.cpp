/*
 * Small placement helpers for the panel windows: a minimised test that also checks the enclosing
 * sub-window of the frame, a fill-inside-margin placement, a twips-to-pixels rectangle and a label
 * factory.
 */
#include "PanelLayout.h"

#include "controls/NormalLabel.h"
#include "framework/Twips.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>

namespace velmoro::PanelLayout {

bool isMinimized(const QWidget& window)
{
    if (window.isMinimized())
        return true;
    // A panel inside a QMdiSubWindow is not minimised itself when its sub-window is, so the parent
    // is checked too.
    const auto* sub = qobject_cast<const QMdiSubWindow*>(window.parentWidget());
    return sub && sub->isMinimized();
}

void fillWithMargin(const QWidget& window, QWidget& control)
{
    control.setGeometry(
        Margin, Margin, std::max(0, window.width() - 2 * Margin), std::max(0, window.height() - 2 * Margin));
}

QRect fromTwips(int left, int top, int width, int height, const QWidget* on)
{
    return QRect(
        Twips::toPixels(left, on), Twips::toPixels(top, on), Twips::toPixels(width, on), Twips::toPixels(height, on));
}

NormalLabel*
addLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at, const std::optional<QFont>& font)
{
    auto* label = new NormalLabel(parent);
    label->setObjectName(name);
    if (font)
        label->setGdFont(*font);
    label->setGdText(text);
    // Only the rectangle's corner is used; its size is ignored.
    label->move(at.topLeft());
    return label;
}

} // namespace velmoro::PanelLayout
