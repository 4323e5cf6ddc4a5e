/*
 * Holds one busy flag per worker index. GetFreeFlag marks and returns the lowest free index, or -1
 * when every flag is taken, and ReturnFlag clears one.
 */
#include "WorkerSlots.h"

namespace velmoro {

WorkerSlots::WorkerSlots()
    : m_busy{false}
{
}

void WorkerSlots::DefineMaxCount(int maxIndex)
{
    m_busy.resize(std::max(maxIndex, 0) + 1, false);
}

qint16 WorkerSlots::GetFreeFlag()
{
    for (qsizetype i = 0; i < m_busy.size(); ++i) {
        if (!m_busy.at(i)) {
            m_busy[i] = true;
            return static_cast<qint16>(i);
        }
    }
    return -1;
}

void WorkerSlots::ReturnFlag(int slot)
{
    // Indexes out of range are ignored.
    if (slot >= 0 && slot < m_busy.size())
        m_busy[slot] = false;
}

} // namespace velmoro
