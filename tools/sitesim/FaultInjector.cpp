/*
 * Holds the staged faults in insertion order and hands them to requests through take. take
 * decrements skip and remaining on the stored fault itself, so each call changes what later calls
 * see. Ids come from a counter that only grows and are not reused after remove or clear.
 */
#include "tools/sitesim/FaultInjector.h"

namespace velmoro::sitesim {

int FaultInjector::add(Fault fault)
{
    // The id is set on the stored copy, and the returned id is what remove expects.
    fault.id = m_nextId++;
    m_faults.append(fault);
    return fault.id;
}

bool FaultInjector::remove(int id)
{
    // True only when some fault carried that id.
    return m_faults.removeIf([id](const Fault& fault) { return fault.id == id; }) > 0;
}

void FaultInjector::clear()
{
    m_faults.clear();
}

std::optional<Fault> FaultInjector::take(const QString& host, const QString& path)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault& fault = m_faults[i];
        const bool hostMatches = fault.host.isEmpty() || fault.host == u"*" || fault.host == host.toLower();
        if (!hostMatches || !path.startsWith(fault.path))
            continue;
        // A matching fault that is still skipping lets the search go on, so a later fault can
        // still hit this same request.
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        // Copied before the count-down, so the returned fault shows the remaining count from
        // before this hit.
        const Fault hit = fault;
        // Only positive counts run down. With count 2, the first hit leaves 1 and the second
        // removes the fault, while a negative count never ends.
        if (fault.remaining > 0 && --fault.remaining == 0)
            m_faults.removeAt(i);
        return hit;
    }
    return std::nullopt;
}

} // namespace velmoro::sitesim
