/*
 * Wraps libsodium's Ed25519 calls for release signing. It makes key pairs, writes each key as a
 * text file with a "# comment" line and one base64 line, and reads a key back from such text. It
 * signs a message into a base64 detached signature and checks one. Every entry point first makes
 * sure sodium_init has succeeded.
 */
#include "ReleaseSigning.h"

#include <QList>

#include <sodium.h>

namespace velmoro::release {

namespace {

bool sodiumReady()
{
    // sodium_init returns 0 on first success, 1 when already initialised and -1 on failure, so
    // both 0 and 1 count as ready and repeated calls are harmless.
    return sodium_init() >= 0;
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Only the first line that is not blank and not a # comment is examined. It must decode strictly
// and have exactly the key's byte count, or the result is nullopt, even if a later line would be
// valid.
std::optional<QByteArray> keyLine(const QByteArray& text, qsizetype size)
{
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.size() == size)
            return decoded.decoded;
        return std::nullopt;
    }
    return std::nullopt;
}

QByteArray fileText(const QString& comment, const QByteArray& key)
{
    // The result is the comment line, then the key in base64, each ending in '\n', which is the
    // layout keyLine reads back.
    return "# " + comment.toUtf8() + '\n' + key.toBase64() + '\n';
}

} // namespace

ReleaseSigning::KeyPair ReleaseSigning::generate()
{
    KeyPair pair;
    // If libsodium cannot start, both keys stay empty, and callers can tell this from their size.
    if (!sodiumReady())
        return pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray ReleaseSigning::publicKeyFileText(const QByteArray& publicKey, const QString& comment)
{
    return fileText(comment.isEmpty() ? QStringLiteral("Velmoro release public key (Ed25519); a build takes it with "
                                                       "-DVELMORO_RELEASE_PUBLIC_KEY_FILE=this-file")
                                      : comment,
                    publicKey);
}

QByteArray ReleaseSigning::secretKeyFileText(const QByteArray& secretKey, const QString& comment)
{
    return fileText(comment.isEmpty()
                        ? QStringLiteral("Velmoro release SECRET key (Ed25519): keep it offline, never in "
                                         "a repository or on the update server")
                        : comment,
                    secretKey);
}

std::optional<QByteArray> ReleaseSigning::secretKeyFromFileText(const QByteArray& text)
{
    return keyLine(text, crypto_sign_SECRETKEYBYTES);
}

std::optional<QByteArray> ReleaseSigning::publicKeyFromFileText(const QByteArray& text)
{
    return keyLine(text, crypto_sign_PUBLICKEYBYTES);
}

QByteArray ReleaseSigning::sign(const QByteArray& secretKey, const QByteArray& message)
{
    // A secret key of the wrong size gives an empty signature, never a signature over a short
    // buffer.
    if (!sodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    // The signature buffer is sized to crypto_sign_BYTES before signing, because
    // crypto_sign_detached writes that many bytes. A null length pointer skips reporting the
    // length.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()),
                         nullptr,
                         bytes(message),
                         static_cast<unsigned long long>(message.size()),
                         bytes(secretKey));
    // The base64 signature ends in '\n'. verify trims it, so a newline here or in a file still
    // verifies.
    return signature.toBase64() + '\n';
}

bool ReleaseSigning::verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signatureText)
{
    if (!sodiumReady())
        return false;
    const auto signature
        = QByteArray::fromBase64Encoding(signatureText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // The sizes are checked before the bytes are handed to libsodium, which reads fixed lengths
    // from these pointers.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || !signature || signature.decoded.size() != crypto_sign_BYTES)
        return false;
    // crypto_sign_verify_detached returns 0 only when the signature matches the message and key,
    // and -1 otherwise.
    return crypto_sign_verify_detached(bytes(signature.decoded),
                                       bytes(message),
                                       static_cast<unsigned long long>(message.size()),
                                       bytes(publicKey))
        == 0;
}

} // namespace velmoro::release
