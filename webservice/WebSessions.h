#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace velmoro {

// The signed-in browsers of the web page: each holds a random token in a cookie, and each session has a
// second random token that every change must carry (the forms' hidden field). Kept in memory only: a
// cookie of an earlier run opens nothing.
class WebSessions
{
public:
    static constexpr qint64 IdleSeconds = 14 * 24 * 60 * 60;
    static constexpr int MostSessions = 32;
    static inline const QString CookieName = QStringLiteral("velmoro_session");

    struct Session
    {
        QString token;
        QString csrf;
        QDateTime lastSeen;
        QString notice; // told on the next page, once (after a change that redirected)
    };

    // A new session; the oldest goes when there are MostSessions already.
    Session& open(const QDateTime& now);
    // The session of token, seen now; nullptr when there is none or it was idle too long.
    Session* find(const QString& token, const QDateTime& now);
    void close(const QString& token);
    int size() const { return int(m_sessions.size()); }

    // The token of a Cookie header's session cookie, "" when it has none.
    static QString tokenOf(const QString& cookieHeader);
    // The Set-Cookie value that hands a browser its token (empty token: one that removes it).
    static QString cookie(const QString& token, bool secure);
    // Whether two tokens are equal, in a time that does not tell how much of them was.
    static bool sameToken(const QString& a, const QString& b);
    // 32 random bytes, base64url without padding.
    static QString randomToken();

private:
    QHash<QString, Session> m_sessions;
};

} // namespace velmoro
