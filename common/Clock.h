#pragma once

#include <QDateTime>

namespace velmoro {

// The program's one source of "now". Code that needs the time asks Clock::now(); tests install a
// ManualClock to stand at any date and second without waiting.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime currentDateTime() const = 0;

    // Local wall-clock time of the installed clock.
    static QDateTime now();
    // Installs clock for the whole program; nullptr restores the system clock. The caller keeps ownership.
    static void install(const Clock* clock);
};

class SystemClock final : public Clock
{
public:
    QDateTime currentDateTime() const override;
};

// A clock that only moves when told to.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime start);
    QDateTime currentDateTime() const override;
    void set(const QDateTime& when);
    void advance(qint64 seconds);

private:
    QDateTime m_now;
};

} // namespace velmoro
