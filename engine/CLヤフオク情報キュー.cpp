/*
 * Auction IDs in arrival order; an ID already waiting is not added twice.
 */
#include "CLヤフオク情報キュー.h"

namespace velmoro {

void CLヤフオク情報キュー::PushData(const QString& strSetオークションID)
{
    if (!m_ids.contains(strSetオークションID))
        m_ids.append(strSetオークションID);
}

QString CLヤフオク情報キュー::ShiftData()
{
    return m_ids.isEmpty() ? QString() : m_ids.takeFirst();
}

} // namespace velmoro
