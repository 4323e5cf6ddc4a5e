#pragma once

#include "tools/sitesim/HttpRequest.h"

namespace velmoro::sitesim {

struct HttpResponse
{
    int status = 200;
    HeaderList headers;
    QByteArray body;

    // Replaces a header of the same name, or adds it.
    void setHeader(const QByteArray& name, const QByteArray& value);
    void addHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;

    // Status line and headers; Content-Length always states the whole body, so a cut body shows.
    QByteArray head() const;
    static QByteArray reasonPhrase(int status);
};

// How the bytes of a response travel, so that faults of the transport can be staged.
struct Delivery
{
    enum class Body { Whole, StallMidway, CloseMidway };
    int delayMs = 0;
    Body body = Body::Whole;
    // For StallMidway: milliseconds before the rest follows; negative means never.
    int stallMs = 0;
};

struct Reply
{
    HttpResponse response;
    Delivery delivery;
};

// What the server asks of whoever answers its requests.
class RequestHandler
{
public:
    virtual ~RequestHandler() = default;
    virtual Reply handle(const HttpRequest& request) = 0;
    // How long after it was read a request reaches the handler: the network's delay on the way in.
    virtual int arrivalDelayMs(const HttpRequest& /*request*/) const { return 0; }
    // A request that could not be read; the answer goes out and the connection closes.
    virtual Reply reject(const HttpError& error, const QString& peer) = 0;
};

} // namespace velmoro::sitesim
