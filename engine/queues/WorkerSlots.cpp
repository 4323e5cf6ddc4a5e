/*
 * Tracks busy worker slots as a list of flags and hands out the lowest free index.
 */
#include "WorkerSlots.h"

namespace velmoro {

WorkerSlots::WorkerSlots()
    : m_busy{false}
{
}

void WorkerSlots::defineMaxCount(int maxIndex)
{
    // maxIndex is the highest index, so the list holds maxIndex + 1 flags; a negative value still
    // leaves one slot.
    m_busy.resize(std::max(maxIndex, 0) + 1, false);
}

qint16 WorkerSlots::getFreeFlag()
{
    for (qsizetype i = 0; i < m_busy.size(); ++i) {
        if (!m_busy.at(i)) {
            m_busy[i] = true;
            return static_cast<qint16>(i);
        }
    }
    return -1;
}

void WorkerSlots::returnFlag(int slot)
{
    if (slot >= 0 && slot < m_busy.size())
        m_busy[slot] = false;
}

} // namespace velmoro
