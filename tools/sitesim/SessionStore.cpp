/*
 * Keeps the simulated site's short-lived secrets: one-time challenges in a list kept in issue
 * order, sessions keyed by their Y token, and bids awaiting confirmation keyed by a random token.
 * All three draw their tokens from one securely seeded generator. The MD5 challenge response a
 * client must send is computed here as well.
 */
#include "tools/sitesim/SessionStore.h"

#include "common/TextCodec.h"

#include <QCryptographicHash>

namespace velmoro::sitesim {

namespace {

QString md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

SessionStore::SessionStore()
    : m_random(QRandomGenerator::securelySeeded())
{
}

QString SessionStore::token(int length)
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    text.reserve(length);
    // Each character is drawn uniformly from the 62 letters and digits. sizeof also counts the
    // terminating NUL, hence the minus one, so bounded(62) can never pick it.
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(alphabet[m_random.bounded(static_cast<int>(sizeof alphabet - 1))]));
    return text;
}

QString SessionStore::issueChallenge()
{
    const QString challenge = token(24);
    m_challenges.append(challenge);
    // Because the list is in issue order, going past MaxEntries drops the oldest challenge, which
    // from then on fails both isIssued and consumeChallenge.
    if (m_challenges.size() > MaxEntries)
        m_challenges.removeFirst();
    return challenge;
}

bool SessionStore::isIssued(const QString& challenge) const
{
    return !challenge.isEmpty() && m_challenges.contains(challenge);
}

bool SessionStore::consumeChallenge(const QString& challenge)
{
    return !challenge.isEmpty() && m_challenges.removeOne(challenge);
}

SessionStore::Session SessionStore::open(const QString& user)
{
    Session session{user, token(32), token(32)};
    // A full session table is emptied outright before the new session goes in under its Y token,
    // which signs every other user out at once.
    if (m_sessions.size() >= MaxEntries)
        m_sessions.clear();
    m_sessions.insert(session.y, session);
    return session;
}

std::optional<QString> SessionStore::userOf(const QString& y, const QString& t) const
{
    const auto found = m_sessions.constFind(y);
    if (y.isEmpty() || found == m_sessions.constEnd() || found->t != t)
        return std::nullopt;
    return found->user;
}

qsizetype SessionStore::closeAll()
{
    const qsizetype count = m_sessions.size();
    m_sessions.clear();
    return count;
}

void SessionStore::close(const QString& y)
{
    m_sessions.remove(y);
}

QString SessionStore::addPendingBid(const PendingBid& bid)
{
    if (m_pending.size() >= MaxEntries)
        m_pending.clear();
    const QString key = token(24);
    m_pending.insert(key, bid);
    return key;
}

std::optional<PendingBid> SessionStore::takePendingBid(const QString& token)
{
    const auto found = m_pending.find(token);
    if (found == m_pending.end())
        return std::nullopt;
    // Erasing the entry means each pending bid can be taken only once.
    PendingBid bid = *found;
    m_pending.erase(found);
    return bid;
}

QString SessionStore::challengeResponse(const QString& password, const QString& challenge)
{
    const QString inner = md5Hex(TextCodec::toCp932(password));
    return md5Hex((inner + challenge).toLatin1());
}

} // namespace velmoro::sitesim
