/*
 * Hashes text to lower-case MD5 hex over its CP932 bytes, and chains two such hashes into a
 * challenge response.
 */
#include "ChallengeHash.h"

#include "common/TextCodec.h"

#include <QCryptographicHash>

namespace velmoro::ChallengeHash {

QString mD5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(TextCodec::toCp932(text), QCryptographicHash::Md5).toHex());
}

QString challengeResponse(const QString& password, const QString& challenge)
{
    return mD5Hex(mD5Hex(password) + challenge);
}

} // namespace velmoro::ChallengeHash
