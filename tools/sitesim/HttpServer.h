#pragma once

#include "tools/sitesim/HttpResponse.h"

#include <QObject>

class QTcpServer;

namespace velmoro::sitesim {

// Listens on the loopback address only; each connection carries one request.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    explicit HttpServer(RequestHandler& handler, QObject* parent = nullptr);

    // Port 0 picks a free port; port() tells which. False with errorString() when it cannot listen.
    bool listen(quint16 port);
    quint16 port() const;
    QString errorString() const;

private:
    void acceptConnections();

    RequestHandler& m_handler;
    QTcpServer* m_server;
};

} // namespace velmoro::sitesim
