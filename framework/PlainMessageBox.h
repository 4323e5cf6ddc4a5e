#pragma once

#include <QString>

namespace velmoro::PlainMessageBox {

// A message with one OK button and the program's name as title; waits until it is answered (at once on
// a display-less run, where the text goes to standard error).
void show(const QString& message);

} // namespace velmoro::PlainMessageBox
