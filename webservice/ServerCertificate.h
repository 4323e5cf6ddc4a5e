#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

namespace velmoro {

// The certificate the web page is served with over HTTPS when the user gives none: made on first use
// with GnuTLS (an ECDSA P-256 key, signed by itself), to be recognised on the phone by its SHA-256
// fingerprint.
namespace ServerCertificate {

struct Pair
{
    QByteArray certificatePem;
    QByteArray keyPem;
};

inline constexpr int ValidDays = 5 * 365;

// A certificate for the names and addresses given (localhost is always among them), valid from an hour
// before now; the error text when GnuTLS could not make one.
std::optional<Pair>
make(const QStringList& names, const QList<QHostAddress>& addresses, const QDateTime& now, QString* error);

// "AB:CD:…" (32 bytes) of the first certificate of the PEM text; "" when it holds none.
QString fingerprint(const QByteArray& certificatePem);

// Whether the key belongs to the certificate (both PEM).
bool keyMatches(const QByteArray& certificatePem, const QByteArray& keyPem);

} // namespace ServerCertificate
} // namespace velmoro
