#pragma once

#include <QString>

namespace velmoro {

class LogicManagerBridge;

// The one way a line reaches the user's log: the log panel shows it, and the program's standard error
// carries it too (category "velmoro.bidlog"), so a run without a screen still tells what it did.
namespace BidLog {

void Append(LogicManagerBridge& lmb, const QString& line);

} // namespace BidLog
} // namespace velmoro
