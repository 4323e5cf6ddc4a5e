#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class QProcess;
class QTemporaryDir;

namespace velmoro::RealProgramRun {

// What the benchmarks that start the real program and the simulator process share.

// Lets events run until ready or ms have passed; false when ms passed first.
bool waitFor(const std::function<bool()>& ready, int ms);
// Resident memory of a process in MiB, from /proc; -1 when it cannot be read.
double residentMiB(qint64 pid);
// Starts the simulator beside this program on a free port of 127.0.0.1 with the scenario, writing the
// client's settings (hosts and proxy) to clientSettings; false, said on standard output, when it did not.
bool startSimulator(QProcess& simulator,
                    const QTemporaryDir& folder,
                    const QByteArray& scenario,
                    const QString& clientSettings);
// The account of the simulator's scenarios and one registration for each of its auctions "b10001"…
QString accountAndRegistrations(int auctions);
// "what: min …, median …, max … unit (n runs)".
void report(const char* what, std::vector<double> values, const char* unit);

} // namespace velmoro::RealProgramRun
