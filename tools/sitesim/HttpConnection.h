#pragma once

#include "tools/sitesim/HttpRequestParser.h"
#include "tools/sitesim/HttpResponse.h"

#include <QObject>
#include <QPointer>

class QTcpSocket;
class QTimer;

namespace velmoro::sitesim {

// One client connection: reads a single request, lets the handler answer it, sends the answer the
// way its delivery says and closes (HTTP/1.0 without keep-alive).
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdleTimeoutMs = 30000;

    HttpConnection(QTcpSocket* socket, RequestHandler& handler, QObject* parent = nullptr);

private:
    void onReadyRead();
    void answer(const Reply& reply);
    void send(const Reply& reply);
    void sendRest();
    void finish();

    QTcpSocket* m_socket;
    RequestHandler& m_handler;
    HttpRequestParser m_parser;
    QTimer* m_idleTimer;
    QByteArray m_rest;
    bool m_answered = false;
};

} // namespace velmoro::sitesim
