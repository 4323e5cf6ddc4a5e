#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace velmoro {

// Turns SIGTERM, SIGINT and SIGHUP (the desktop session ending, Ctrl+C, a closed terminal) into a call
// on the event loop, so the program can sign out and save like a confirmed exit instead of dying
// mid-write. A signal handler may do almost nothing itself: it only writes a byte to a pipe.
class TerminationSignals : public QObject
{
public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    static void handler(int signal);

    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace velmoro
