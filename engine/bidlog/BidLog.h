#pragma once

#include <QString>

#include <functional>

namespace velmoro {

class LogicManagerBridge;

// The one way a line reaches the user's log: the log panel shows it, the log file keeps it (fileSink,
// when the program has one), and the program's standard error carries it too (category
// "velmoro.bidlog"), so a run without a screen still tells what it did.
namespace BidLog {

using FileSink = std::function<void(const QString&)>;

void append(LogicManagerBridge& lmb, const QString& line, const FileSink& fileSink = {});
// Into the log panel only: lines that are in the file already (those of earlier runs).
void show(LogicManagerBridge& lmb, const QString& line);

} // namespace BidLog
} // namespace velmoro
