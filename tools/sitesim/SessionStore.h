#pragma once

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <optional>

namespace velmoro::sitesim {

// A bid that waits for its confirmation.
struct PendingBid
{
    QString auctionId;
    QString user;
    qint64 amount = 0;
    int quantity = 1;
};

// Signed-in sessions, one-time challenges and bids awaiting confirmation. Tokens are random so that a
// client cannot pass by guessing; old entries are dropped once there are too many.
class SessionStore
{
public:
    static constexpr qsizetype MaxEntries = 10000;

    struct Session
    {
        QString user;
        QString y;
        QString t;
    };

    SessionStore();

    QString issueChallenge();
    bool isIssued(const QString& challenge) const;
    // True once for an issued challenge; it cannot be used again.
    bool consumeChallenge(const QString& challenge);

    Session open(const QString& user);
    // The user whose session both cookies belong to.
    std::optional<QString> userOf(const QString& y, const QString& t) const;
    void close(const QString& y);
    // Every session lapses at once, as a site does on a security reset; yields how many there were.
    qsizetype closeAll();
    qsizetype sessionCount() const { return m_sessions.size(); }

    QString addPendingBid(const PendingBid& bid);
    std::optional<PendingBid> takePendingBid(const QString& token);

    // MD5 of (MD5 of the password as 32 lowercase hex digits, followed by the challenge), as the
    // site's forms expect in "passwd". Characters beyond ASCII go in as code page 932 bytes.
    static QString challengeResponse(const QString& password, const QString& challenge);

private:
    QString token(int length);

    QRandomGenerator m_random;
    QList<QString> m_challenges;
    QHash<QString, Session> m_sessions;
    QHash<QString, PendingBid> m_pending;
};

} // namespace velmoro::sitesim
