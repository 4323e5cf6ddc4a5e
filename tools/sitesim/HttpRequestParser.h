/*
 * Incremental parser for one request: callers pass each received chunk to feed and act on the
 * returned State. request() holds the result once it is Complete, and error() holds the reason
 * once it is Failed.
 */
#pragma once

#include "tools/sitesim/HttpRequest.h"

#include <optional>

namespace velmoro::sitesim {

// Reads one request from the bytes of a connection as they arrive.
class HttpRequestParser
{
public:
    enum class State { Incomplete, Complete, Failed };

    // Caps of 32 KiB for the head and 1 MiB for the body; past them feed fails with 431 or 413.
    static constexpr qsizetype MaxHeadBytes = 32 * 1024;
    static constexpr qsizetype MaxBodyBytes = 1024 * 1024;

    State feed(const QByteArray& bytes);
    State state() const { return m_state; }
    const HttpRequest& request() const { return m_request; }
    const HttpError& error() const { return m_error; }

private:
    State fail(int status, const QString& message);
    State parseHead(const QByteArray& head);
    std::optional<HttpError> splitTarget();
    State takeBody();

    QByteArray m_buffer;
    HttpRequest m_request;
    HttpError m_error;
    State m_state = State::Incomplete;
    // Set once the head is parsed, so later feeds go straight to collecting the body.
    bool m_headDone = false;
    qsizetype m_bodyLength = 0;
};

} // namespace velmoro::sitesim
