#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace velmoro::test {

class TempDir;

// Starting the built programs as a user does, each in folder: the simulator serving scenario (JSON
// text) and writing the settings that point a Velmoro at it into settingsPath. Returns the port it
// listens on, 0 when it did not come up.
quint16 launchSimulator(QProcess& simulator,
                        const QString& program,
                        const TempDir& folder,
                        const QByteArray& scenario,
                        const QString& settingsPath);

// Notes in the settings that the simulator's site rounds the time left down, as a run before would have
// learnt: a test of the bids' timing then does not hang on whether this run's readings teach it.
bool noteSimulatorRoundsDown(const QString& settingsPath);

// A runtime folder of the test's own (mode 0700): a Velmoro the user runs meanwhile is neither reached
// nor in the way. "" when it cannot be made.
QString privateRuntimeFolder(const TempDir& folder);

} // namespace velmoro::test
