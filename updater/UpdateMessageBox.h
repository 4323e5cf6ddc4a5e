#pragma once

#include <QString>

namespace velmoro::UpdateMessageBox {

// The updater's title, on its message boxes and its window.
QString title();

// A message box with an OK button; returns when it is answered. Without a display the title and text
// go to standard error and the box counts as answered at once.
void show(const QString& text);

} // namespace velmoro::UpdateMessageBox
