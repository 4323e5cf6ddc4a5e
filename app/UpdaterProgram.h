#pragma once

#include <QCoro/QCoroTask>

// The updater's start: one updater at a time, then one update run.
namespace velmoro::UpdaterProgram {

// Needs a QApplication named after the updater. Ends the process at once when an updater already runs.
QCoro::Task<> run();

} // namespace velmoro::UpdaterProgram
