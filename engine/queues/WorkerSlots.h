#pragma once

#include <QList>
#include <QtGlobal>

namespace velmoro {

// Busy flags of a fixed set of worker slots.
class WorkerSlots
{
public:
    WorkerSlots();

    // Slots 0 to maxIndex; existing flags keep their state, new ones are free.
    void defineMaxCount(int maxIndex);
    // The lowest free slot, now marked busy; -1 when every slot is busy.
    qint16 getFreeFlag();
    void returnFlag(int slot);

private:
    QList<bool> m_busy;
};

} // namespace velmoro
