#pragma once

#include "tools/sitesim/Fault.h"

#include <QList>

namespace velmoro::sitesim {

// The faults staged at the moment; they can be added and removed while the server runs.
class FaultInjector
{
public:
    int add(Fault fault);
    bool remove(int id);
    void clear();
    const QList<Fault>& faults() const { return m_faults; }

    // The first fault whose host and path match, counted down; one that is used up goes away.
    std::optional<Fault> take(const QString& host, const QString& path);

private:
    QList<Fault> m_faults;
    int m_nextId = 1;
};

} // namespace velmoro::sitesim
