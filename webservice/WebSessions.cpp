/*
 * Keeps the signed-in browser sessions in a hash keyed by the cookie token, and builds and reads
 * the cookie that carries that token. open makes a session, evicting the one seen longest ago when
 * full. find returns a session and moves its last-seen time forward, or drops it once it has been
 * idle too long. Tokens come from libsodium and are compared in constant time.
 */
#include "WebSessions.h"

#include <sodium.h>

#include <algorithm>

namespace velmoro {

QString WebSessions::randomToken()
{
    // sodium_init may be called more than once. Failing to start ends the program rather than
    // handing out weak tokens.
    if (sodium_init() < 0)
        qFatal("libsodium cannot start: no random tokens for the web page");
    QByteArray bytes(32, '\0');
    // 32 bytes become 43 base64url characters with no padding, safe to use in a cookie.
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

WebSessions::Session& WebSessions::open(const QDateTime& now)
{
    // The oldest session is judged by lastSeen, not by when it opened. A session in daily use
    // survives a burst of new sign-ins.
    while (m_sessions.size() >= MostSessions) {
        auto oldest = std::min_element(m_sessions.begin(), m_sessions.end(), [](const Session& a, const Session& b) {
            return a.lastSeen < b.lastSeen;
        });
        m_sessions.erase(oldest);
    }
    // The session token and the CSRF token are two separate random values. The notice starts
    // empty.
    Session session{randomToken(), randomToken(), now, {}};
    const QString token = session.token;
    return m_sessions.insert(token, std::move(session)).value();
}

WebSessions::Session* WebSessions::find(const QString& token, const QDateTime& now)
{
    if (token.isEmpty())
        return nullptr;
    const auto found = m_sessions.find(token);
    if (found == m_sessions.end())
        return nullptr;
    // A session idle for exactly IdleSeconds is already expired. It is erased here rather than
    // only hidden.
    if (found->lastSeen.secsTo(now) >= IdleSeconds) {
        m_sessions.erase(found);
        return nullptr;
    }
    found->lastSeen = now;
    return &found.value();
}

void WebSessions::close(const QString& token)
{
    m_sessions.remove(token);
}

QString WebSessions::tokenOf(const QString& cookieHeader)
{
    for (const QString& part : cookieHeader.split(u';')) {
        const QString pair = part.trimmed();
        // Cookies are split on ';' and trimmed. The first one whose name matches exactly wins, so
        // "xvelmoro_session=…" does not match.
        if (pair.startsWith(CookieName + u'='))
            return pair.mid(CookieName.size() + 1);
    }
    return QString();
}

QString WebSessions::cookie(const QString& token, bool secure)
{
    QString text = CookieName + u'=' + token + QStringLiteral("; Path=/; HttpOnly; SameSite=Strict");
    // An empty token gives Max-Age=0, which makes the browser delete the cookie on sign-out.
    // Otherwise the cookie lasts as long as the idle limit.
    text += token.isEmpty() ? QStringLiteral("; Max-Age=0") : QStringLiteral("; Max-Age=%1").arg(IdleSeconds);
    if (secure)
        text += QStringLiteral("; Secure");
    return text;
}

bool WebSessions::sameToken(const QString& a, const QString& b)
{
    const QByteArray left = a.toLatin1();
    const QByteArray right = b.toLatin1();
    // An empty token never matches, even against another empty one. Unequal lengths are rejected
    // before the constant-time compare.
    if (left.isEmpty() || left.size() != right.size())
        return false;
    return sodium_memcmp(left.constData(), right.constData(), size_t(left.size())) == 0;
}

} // namespace velmoro
