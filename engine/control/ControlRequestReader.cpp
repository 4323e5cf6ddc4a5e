#include "ControlRequestReader.h"

namespace velmoro {

ControlRequestReader::ControlRequestReader(qint64 longest)
    : m_longest(longest)
{
}

ControlRequestReader::Status ControlRequestReader::take(QByteArrayView bytes)
{
    if (m_status != Status::Incomplete)
        return m_status;
    const qsizetype end = bytes.indexOf('\n');
    const QByteArrayView part = end < 0 ? bytes : bytes.first(end);
    if (m_line.size() + part.size() > m_longest) {
        m_line.clear();
        m_status = Status::TooLong;
        return m_status;
    }
    m_line += part;
    if (end >= 0) {
        if (m_line.endsWith('\r'))
            m_line.chop(1);
        m_status = Status::Complete;
    }
    return m_status;
}

qint64 ControlRequestReader::room() const
{
    // One byte past the limit: enough to see the line end, or that there is none in time.
    return m_status == Status::Incomplete ? m_longest + 1 - m_line.size() : 0;
}

} // namespace velmoro
