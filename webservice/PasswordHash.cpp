#include "PasswordHash.h"

#include <sodium.h>

namespace velmoro::PasswordHash {

namespace {

// libsodium's interactive costs: a sign-in from a phone should not wait a second on a small machine.
const unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

std::optional<QString> refusal(const QString& password)
{
    if (password.size() < ShortestPassword)
        return QStringLiteral("the password must be at least %1 characters").arg(ShortestPassword);
    if (password.size() > LongestPassword)
        return QStringLiteral("the password must be at most %1 characters").arg(LongestPassword);
    if (password.contains(u'\n') || password.contains(u'\r'))
        return QStringLiteral("the password must be one line");
    return std::nullopt;
}

std::optional<QString> make(const QString& password)
{
    if (sodium_init() < 0)
        return std::nullopt;
    QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES] = {};
    const int rc = crypto_pwhash_str_alg(
        hash, utf8.constData(), size_t(utf8.size()), OpsLimit, MemLimit, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        return std::nullopt;
    return QString::fromLatin1(hash);
}

bool matches(const QString& hash, const QString& password)
{
    if (sodium_init() < 0)
        return false;
    const QByteArray stored = hash.toLatin1();
    // Only Argon2id is ever written; anything else in the settings file is not a hash of ours.
    if (!stored.startsWith("$argon2id$") || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    QByteArray utf8 = password.toUtf8();
    const bool same = crypto_pwhash_str_verify(stored.constData(), utf8.constData(), size_t(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return same;
}

} // namespace velmoro::PasswordHash
