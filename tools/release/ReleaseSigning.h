#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmoro::release {

// The release maker's side of the release key: making a key pair, the texts of its two files, and
// detached Ed25519 signatures over an update-information text.
class ReleaseSigning
{
public:
    struct KeyPair
    {
        QByteArray publicKey; // 32 bytes
        QByteArray secretKey; // 64 bytes (seed and public key, as libsodium keeps it)
    };

    // Empty keys when libsodium cannot start.
    static KeyPair generate();

    // A comment line and the base64 key line; the public file is what a build is given.
    static QByteArray publicKeyFileText(const QByteArray& publicKey, const QString& comment = {});
    static QByteArray secretKeyFileText(const QByteArray& secretKey, const QString& comment = {});
    // The key of a secret key file's text; nothing when it holds no whole secret key.
    static std::optional<QByteArray> secretKeyFromFileText(const QByteArray& text);
    static std::optional<QByteArray> publicKeyFromFileText(const QByteArray& text);

    // The signature file's text: the base64 of the detached signature and a line end; empty when
    // secretKey is no secret key.
    static QByteArray sign(const QByteArray& secretKey, const QByteArray& message);
    static bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signatureText);
};

} // namespace velmoro::release
