#pragma once

#include <QString>

namespace velmoro {

// The main program's start: builds the core with the program's factories and sends the first
// message. The core it builds is the one program-wide object that outlives every window.
namespace MainProgram {

// settingsPath: the settings file to use; "" lets SettingsLocation choose (beside the program, or the
// user's configuration folder for an installed package). headless: no window at all; the log goes to
// standard error and the command line drives the program.
void run(const QString& settingsPath, bool headless = false);
// Signs out, saves and closes every window without asking, as a confirmed exit does.
void endWithoutAsking();
void shutdown();

} // namespace MainProgram
} // namespace velmoro
