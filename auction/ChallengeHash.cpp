#include "ChallengeHash.h"

#include "common/TextCodec.h"

#include <QCryptographicHash>

namespace velmoro::ChallengeHash {

QString MD5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(TextCodec::toCp932(text), QCryptographicHash::Md5).toHex());
}

QString ChallengeResponse(const QString& password, const QString& challenge)
{
    return MD5Hex(MD5Hex(password) + challenge);
}

} // namespace velmoro::ChallengeHash
