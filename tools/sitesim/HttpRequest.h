#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velmoro::sitesim {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as it came off the wire, with the target already split into host, path and query.
struct HttpRequest
{
    QByteArray method;
    QByteArray target;
    QByteArray version;
    HeaderList headers;
    QByteArray body;

    // True when the target named the host itself, as a client talking to a proxy does.
    bool proxyForm = false;
    // Lower case, without the port; empty when the client named none.
    QString host;
    // host[:port] as the client wrote it, so that links and form actions lead back the same way.
    QString authority;
    QByteArray path;
    QByteArray query;

    // First header of that name, compared without regard to case; empty when absent.
    QByteArray header(const QByteArray& name) const;
    // Value of one cookie of the Cookie header; empty when absent.
    QString cookie(const QString& name) const;
    QStringList cookieNames() const;
};

// Why a request could not be read.
struct HttpError
{
    int status = 400;
    QString message;
};

} // namespace velmoro::sitesim
