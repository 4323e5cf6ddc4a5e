#pragma once

#include <QString>

namespace velmoro {

class LogicManagerBridge;

// Shows the user that the program is talking to the site: the busy pointer, every window locked, a
// status text in the main window and the start and end messages to it. Accesses overlap (a fetch and
// a bid, a sign-in during a fetch), so they are counted and the windows unlock only when the last one
// ends. One instance serves the whole program.
class AccessIndicator
{
public:
    void begin(LogicManagerBridge& lmb, const QString& statusText);
    // A stray end (no access open) changes nothing.
    void end(LogicManagerBridge& lmb);
    int openAccesses() const { return m_open; }
    // What the status bar shows while no access runs (a standing warning); shown at once when idle.
    void setStanding(LogicManagerBridge& lmb, const QString& text);

private:
    int m_open = 0;
    QString m_standing;
};

} // namespace velmoro
