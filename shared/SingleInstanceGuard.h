#pragma once

#include <QString>

namespace velmoro::SingleInstanceGuard {

// Returns at once when no earlier instance of the program titled title (the application name when
// empty) runs for this user. Otherwise asks that instance to bring its last active window to the
// front (when activate is set, restoring it if minimised) and to receive the first character of
// character as a key press, then ends this process without creating any window.
// Needs a QApplication; the first instance keeps answering until it exits.
void checkPrevInstance(const QString& title, bool activate, const QString& character);

} // namespace velmoro::SingleInstanceGuard
