/*
 * Holds an Ed25519 public key decoded from base64 and checks base64 detached signatures against it
 * with libsodium.
 */
#include "ReleaseKey.h"

#include <sodium.h>

namespace velmoro {

ReleaseKey ReleaseKey::fromText(const QString& base64)
{
    const auto decoded
        = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ReleaseKey key;
    if (decoded && decoded.decoded.size() == crypto_sign_PUBLICKEYBYTES)
        key.m_key = decoded.decoded;
    return key;
}

bool ReleaseKey::verifies(const QByteArray& message, const QByteArray& signatureText) const
{
    // An empty key, or libsodium failing to start, verifies nothing.
    if (m_key.isEmpty() || sodium_init() < 0)
        return false;
    const auto signature
        = QByteArray::fromBase64Encoding(signatureText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.size() != crypto_sign_BYTES)
        return false;
    // libsodium returns 0 only when the signature matches message byte for byte under this key.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.decoded.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(m_key.constData()))
        == 0;
}

} // namespace velmoro
