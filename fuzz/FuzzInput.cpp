/*
 * Reads a fuzz input front to back through one cursor. Bytes and NUL-ended fields advance it, and
 * the rest is whatever remains past it. Loading the file installs an empty Qt message handler
 * once, which drops all logging.
 */
#include "FuzzInput.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmoro::fuzz {

namespace {

// Parsers log what they refuse; at millions of inputs a second that output would be the bottleneck.
const bool quiet = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return true;
}();

} // namespace

FuzzInput::FuzzInput(const uint8_t* data, size_t size)
    : m_data(reinterpret_cast<const char*>(data))
    , m_size(size)
{
    (void)quiet;
}

quint8 FuzzInput::takeByte()
{
    return m_pos < m_size ? static_cast<quint8>(m_data[m_pos++]) : 0;
}

QByteArray FuzzInput::takeField()
{
    const void* nul = m_pos < m_size ? std::memchr(m_data + m_pos, 0, m_size - m_pos) : nullptr;
    // Without a NUL the field runs to the end and the cursor stops there. For example, "ab", NUL,
    // "cd" gives "ab", then "cd", then empty fields.
    const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - m_data) : m_size;
    QByteArray field(m_data + m_pos, static_cast<qsizetype>(end - m_pos));
    m_pos = nul ? end + 1 : m_size;
    return field;
}

QByteArray FuzzInput::rest() const
{
    return QByteArray(m_data + m_pos, static_cast<qsizetype>(m_size - m_pos));
}

void check(bool condition, const char* what)
{
    if (condition)
        return;
    // Aborting is what libFuzzer and the replay runner count as a failed input.
    std::fprintf(stderr, "fuzz invariant failed: %s\n", what);
    std::abort();
}

} // namespace velmoro::fuzz
