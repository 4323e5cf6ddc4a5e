/*
 * Tracks busy flags by index: GetFreeFlag claims the lowest free one or returns -1, and ReturnFlag
 * frees it.
 */
#include "RentalCheck.h"

namespace velmoro {

RentalCheck::RentalCheck()
    : m_busy{false}
{
}

void RentalCheck::DefineMaxCount(int maxIndex)
{
    // A maxIndex of 2 gives three flags, and a negative maxIndex still gives one.
    m_busy.resize(std::max(maxIndex, 0) + 1, false);
}

qint16 RentalCheck::GetFreeFlag()
{
    for (qsizetype i = 0; i < m_busy.size(); ++i) {
        if (!m_busy.at(i)) {
            m_busy[i] = true;
            return static_cast<qint16>(i);
        }
    }
    return -1;
}

void RentalCheck::ReturnFlag(int slot)
{
    if (slot >= 0 && slot < m_busy.size())
        m_busy[slot] = false;
}

} // namespace velmoro
