/*
 * Builds one HttpRequest step by step from the bytes of a connection. feed appends each chunk to a
 * buffer until a blank line ends the head. parseHead then splits the request line and headers,
 * splitTarget derives host, authority, path and query, and takeBody waits for the Content-Length
 * bytes. The state moves from Incomplete to Complete or Failed and then stays put, and fail
 * records the status and message that error() returns. Size limits on head and body turn oversized
 * input into 431 or 413 instead of an ever-growing buffer.
 */
#include "tools/sitesim/HttpRequestParser.h"

namespace velmoro::sitesim {

namespace {

// Rejects empty text, space, control characters, DEL and bytes with the high bit set, whether char
// is signed or not.
bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (const char ch : text) {
        if (ch <= ' ' || ch >= 127)
            return false;
    }
    return true;
}

} // namespace

HttpRequestParser::State HttpRequestParser::feed(const QByteArray& bytes)
{
    // Once Complete or Failed, further bytes are ignored, so a caller may keep feeding without
    // changing the outcome.
    if (m_state != State::Incomplete)
        return m_state;
    m_buffer.append(bytes);
    if (!m_headDone) {
        qsizetype end = m_buffer.indexOf("\r\n\r\n");
        qsizetype separator = 4;
        // Some hand-written clients end lines with LF only; accept them too.
        const qsizetype bareEnd = m_buffer.indexOf("\n\n");
        // Whichever terminator comes first wins. For example, "GET / HTTP/1.0\n\n" has no CRLF
        // pair, so end is 14 and two separator bytes are skipped.
        if (bareEnd >= 0 && (end < 0 || bareEnd < end)) {
            end = bareEnd;
            separator = 2;
        }
        if (end < 0) {
            // With no terminator yet, only the buffer size is checked, so a head that never ends
            // fails once it passes the limit.
            if (m_buffer.size() > MaxHeadBytes)
                return fail(431, QStringLiteral("request head larger than %1 bytes").arg(MaxHeadBytes));
            return m_state;
        }
        // A terminator can arrive in the same chunk as an over-long head, so the limit is checked
        // again against where the head ends.
        if (end > MaxHeadBytes)
            return fail(431, QStringLiteral("request head larger than %1 bytes").arg(MaxHeadBytes));
        const QByteArray head = m_buffer.left(end);
        // Whatever follows the blank line stays in the buffer as the start of the body.
        m_buffer.remove(0, end + separator);
        m_headDone = true;
        if (parseHead(head) == State::Failed)
            return m_state;
    }
    return takeBody();
}

HttpRequestParser::State HttpRequestParser::fail(int status, const QString& message)
{
    m_error = {status, message};
    m_state = State::Failed;
    return m_state;
}

HttpRequestParser::State HttpRequestParser::parseHead(const QByteArray& head)
{
    // Splitting on LF and then chopping a trailing CR handles both CRLF and bare-LF heads,
    // matching the two terminators accepted in feed.
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Exactly three space-separated parts are required, so a double space or a missing version
    // fails with 400.
    const QList<QByteArray> parts = lines.first().split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty() || !parts[2].startsWith("HTTP/1."))
        return fail(400,
                    QStringLiteral("malformed request line: %1").arg(QString::fromLatin1(lines.first().left(200))));
    m_request.method = parts[0];
    m_request.target = parts[1];
    m_request.version = parts[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // colon <= 0 rejects both a line with no colon and one that starts with it. Values are
        // trimmed, but names are kept exactly as sent.
        if (colon <= 0 || !isToken(line.left(colon)))
            return fail(400, QStringLiteral("malformed header line: %1").arg(QString::fromLatin1(line.left(200))));
        m_request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // CONNECT is refused before the target is split; its host:port target would otherwise fail as
    // an unsupported target with 400 instead of 501.
    if (m_request.method == "CONNECT")
        return fail(501, QStringLiteral("CONNECT is not supported: the simulator speaks plain HTTP only"));
    if (const auto error = splitTarget())
        return fail(error->status, error->message);

    // Only Content-Length sizes the body. Without it m_bodyLength stays 0, and the request
    // completes as soon as the head is read.
    const QByteArray length = m_request.header("Content-Length");
    if (!length.isEmpty()) {
        bool ok = false;
        m_bodyLength = length.toLongLong(&ok);
        if (!ok || m_bodyLength < 0)
            return fail(400, QStringLiteral("malformed Content-Length: %1").arg(QString::fromLatin1(length.left(40))));
        if (m_bodyLength > MaxBodyBytes)
            return fail(413, QStringLiteral("request body larger than %1 bytes").arg(MaxBodyBytes));
    }
    // On success this is still Incomplete, and feed goes on to takeBody.
    return m_state;
}

std::optional<HttpError> HttpRequestParser::splitTarget()
{
    QByteArray rest = m_request.target;
    QByteArray authority;
    if (rest.startsWith('/')) {
        authority = m_request.header("Host");
    } else if (rest.left(7).toLower() == "http://") {
        rest.remove(0, 7);
        qsizetype end = rest.size();
        for (const char stop : {'/', '?'}) {
            const qsizetype at = rest.indexOf(stop);
            if (at >= 0 && at < end)
                end = at;
        }
        authority = rest.left(end);
        rest.remove(0, end);
        if (!rest.startsWith('/'))
            rest.prepend('/');
        m_request.proxyForm = true;
    } else {
        return HttpError{400,
                         QStringLiteral("unsupported request target: %1").arg(QString::fromLatin1(rest.left(200)))};
    }
    // An authority with userinfo or a space is refused with 400.
    if (authority.contains('@') || authority.contains(' '))
        return HttpError{400, QStringLiteral("malformed host: %1").arg(QString::fromLatin1(authority.left(200)))};
    m_request.authority = QString::fromLatin1(authority);
    // The last colon splits off the port, so "Ex.com:8080" gives host "ex.com". A missing Host
    // leaves both host and authority empty.
    const qsizetype colon = authority.lastIndexOf(':');
    m_request.host = QString::fromLatin1(colon >= 0 ? authority.left(colon) : authority).toLower();
    const qsizetype question = rest.indexOf('?');
    m_request.path = question >= 0 ? rest.left(question) : rest;
    m_request.query = question >= 0 ? rest.mid(question + 1) : QByteArray();
    return std::nullopt;
}

HttpRequestParser::State HttpRequestParser::takeBody()
{
    // Any bytes past the declared length are discarded when the buffer is cleared.
    if (m_buffer.size() < m_bodyLength)
        return m_state;
    m_request.body = m_buffer.left(m_bodyLength);
    m_buffer.clear();
    m_state = State::Complete;
    return m_state;
}

} // namespace velmoro::sitesim
