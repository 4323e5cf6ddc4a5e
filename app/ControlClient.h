#pragma once

#include <QStringList>

namespace velmoro {

// "velmoro COMMAND …": sends one request to the Velmoro this user runs and prints its answer. Exit
// codes: 0 done, 1 refused (one line on standard error says why), 2 the words do not make a command,
// 3 no Velmoro of this user answers.
namespace ControlClient {

enum ExitCode { Done = 0, Refused = 1, Usage = 2, NotRunning = 3 };

// arguments: the command word and what follows it. Needs a QCoreApplication.
int run(const QStringList& arguments);

} // namespace ControlClient
} // namespace velmoro
