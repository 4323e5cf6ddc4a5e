#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace velmoro {

// The one request line of a command line connection, taken from bytes that arrive in any pieces. It is
// too long as soon as more than the limit has come without a line end, and also when its line end comes
// after more than the limit: the same request gets the same answer however the peer split it. Nothing
// past the limit is kept.
class ControlRequestReader
{
public:
    enum class Status { Incomplete, Complete, TooLong };

    explicit ControlRequestReader(qint64 longest);

    // Takes bytes that arrived; once the line is complete or too long, later bytes are ignored.
    Status take(QByteArrayView bytes);
    Status status() const { return m_status; }
    // The line without its end (and without a CR before it), once complete.
    QByteArray request() const { return m_status == Status::Complete ? m_line : QByteArray(); }
    // How many bytes the next take can use: reading more from a socket only fills memory.
    qint64 room() const;

private:
    qint64 m_longest;
    QByteArray m_line;
    Status m_status = Status::Incomplete;
};

} // namespace velmoro
