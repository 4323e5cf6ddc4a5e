// The pieces of the web page that keep it safe, each on its own: the password hash, the session tokens
// and their cookie, the slow-down of failed sign-ins on a test clock, the escaping of outside text, the
// certificate made on first use.
#include "webservice/FormFields.h"
#include "webservice/HtmlText.h"
#include "webservice/HttpListener.h"
#include "webservice/PasswordHash.h"
#include "webservice/ServerCertificate.h"
#include "webservice/SignInThrottle.h"
#include "webservice/WebPages.h"
#include "webservice/WebSessions.h"

#include "common/Clock.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

TEST(PasswordHashTest, TheHashIsArgon2idSaltedAndOnlyThePasswordMatchesIt)
{
    // Two hashes of one password.
    const auto first = PasswordHash::make(u"correct horse"_qs);
    const auto second = PasswordHash::make(u"correct horse"_qs);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->startsWith(u"$argon2id$"_qs)) << first->toStdString();
    EXPECT_FALSE(first->contains(u"correct horse"_qs));
    // Each hash has its own salt, so the two differ, yet both match the password.
    EXPECT_NE(*first, *second) << "each hash has a salt of its own";
    EXPECT_TRUE(PasswordHash::matches(*first, u"correct horse"_qs));
    EXPECT_TRUE(PasswordHash::matches(*second, u"correct horse"_qs));
    // Near misses: one character short, a trailing space, a changed case, and empty.
    for (const QString& wrong : {u"correct hors"_qs, u"correct horse "_qs, u"Correct horse"_qs, QString()})
        EXPECT_FALSE(PasswordHash::matches(*first, wrong)) << wrong.toStdString();
    // What the settings file may hold besides: nothing of it opens the page.
    for (const QString& stored : {QString(), u"correct horse"_qs, u"$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA"_qs})
        EXPECT_FALSE(PasswordHash::matches(stored, u"correct horse"_qs)) << stored.toStdString();
}

TEST(PasswordHashTest, TooShortTooLongAndMultiLinePasswordsAreRefused)
{
    // A truthy refusal means refused: 7 characters are refused and 8 allowed, 129 refused and 128
    // allowed, and a line break is refused at any length.
    EXPECT_TRUE(PasswordHash::refusal(u"1234567"_qs));
    EXPECT_FALSE(PasswordHash::refusal(u"12345678"_qs));
    EXPECT_TRUE(PasswordHash::refusal(QString(129, u'x')));
    EXPECT_FALSE(PasswordHash::refusal(QString(128, u'x')));
    EXPECT_TRUE(PasswordHash::refusal(u"1234\n5678"_qs));
}

TEST(WebSessionsTest, TokensAreRandomAndTheCookieIsHttpOnlyStrictAndSecureOverHttps)
{
    // 200 tokens, all distinct and all of the base64url alphabet; 32 bytes are 256 bits, and 256/6
    // rounds up to 43 characters with no padding.
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString token = WebSessions::randomToken();
        EXPECT_EQ(token.size(), 43) << "32 bytes in base64url";
        EXPECT_TRUE(QRegularExpression(u"^[A-Za-z0-9_-]+$"_qs).match(token).hasMatch()) << token.toStdString();
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 200);

    // Each case gives a token, whether it goes over HTTPS, and the parts the cookie must have and
    // must lack. Secure only over HTTPS, never a Domain, and the empty token makes a cookie that
    // clears the session with Max-Age=0.
    const struct
    {
        QString token;
        bool secure;
        QStringList has;
        QStringList hasNot;
    } cases[] = {
        {u"abc"_qs,
         false,
         {u"velmoro_session=abc"_qs, u"; HttpOnly"_qs, u"; SameSite=Strict"_qs, u"; Path=/"_qs, u"; Max-Age="_qs},
         {u"Secure"_qs, u"Domain"_qs}},
        {u"abc"_qs, true, {u"; HttpOnly"_qs, u"; SameSite=Strict"_qs, u"; Secure"_qs}, {u"Domain"_qs}},
        {QString(), true, {u"velmoro_session=;"_qs, u"; Max-Age=0"_qs, u"; HttpOnly"_qs}, {}},
    };
    for (const auto& c : cases) {
        const QString cookie = WebSessions::cookie(c.token, c.secure);
        for (const QString& part : c.has)
            EXPECT_TRUE(cookie.contains(part)) << cookie.toStdString() << " lacks " << part.toStdString();
        for (const QString& part : c.hasNot)
            EXPECT_FALSE(cookie.contains(part)) << cookie.toStdString() << " has " << part.toStdString();
    }
    // tokenOf finds the session cookie among others, but not a cookie whose name merely ends with
    // the session cookie's name.
    EXPECT_EQ(WebSessions::tokenOf(u"a=1; velmoro_session=xyz; b=2"_qs), u"xyz"_qs);
    EXPECT_EQ(WebSessions::tokenOf(u"xvelmoro_session=xyz"_qs), QString());
    EXPECT_TRUE(WebSessions::sameToken(u"abcd"_qs, u"abcd"_qs));
    EXPECT_FALSE(WebSessions::sameToken(u"abcd"_qs, u"abce"_qs));
    // Two empty tokens do not match.
    EXPECT_FALSE(WebSessions::sameToken(QString(), QString())) << "no token is no match";
}

TEST(WebSessionsTest, ASessionEndsWhenClosedOrIdleTooLongAndTheOldestGivesWayToANewOne)
{
    const QDateTime start(QDate(2024, 3, 10), QTime(12, 0));
    WebSessions sessions;
    const QString token = sessions.open(start).token;
    // This find refreshes the session. At 2*IdleSeconds-2 it has been idle IdleSeconds-1 and
    // lives; at 3*IdleSeconds it has been idle IdleSeconds+2 and is gone.
    ASSERT_NE(sessions.find(token, start.addSecs(WebSessions::IdleSeconds - 1)), nullptr);
    // Seen just now: idle time counts from there.
    EXPECT_NE(sessions.find(token, start.addSecs(2 * WebSessions::IdleSeconds - 2)), nullptr);
    EXPECT_EQ(sessions.find(token, start.addSecs(3 * WebSessions::IdleSeconds)), nullptr);
    EXPECT_EQ(sessions.find(u"made-up"_qs, start), nullptr);

    // first is opened at start, then MostSessions more at start+1 up to start+MostSessions; the
    // size stays at MostSessions, and first, the oldest, has given way.
    const QString first = sessions.open(start).token;
    for (int i = 1; i <= WebSessions::MostSessions; ++i)
        sessions.open(start.addSecs(i));
    EXPECT_EQ(sessions.size(), WebSessions::MostSessions);
    EXPECT_EQ(sessions.find(first, start.addSecs(100)), nullptr);
    const QString last = sessions.open(start.addSecs(200)).token;
    // close ends a session at once, without waiting for the idle time.
    sessions.close(last);
    EXPECT_EQ(sessions.find(last, start.addSecs(200)), nullptr);
}

TEST(SignInThrottleTest, FiveFailuresAreFreeThenEachDoublesTheWaitOnTheProgramsClock)
{
    // A manual clock, so the waits are stepped exactly.
    ManualClock clock(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
    SignInThrottle throttle;
    const QString phone = u"192.168.1.20"_qs;
    const QString other = u"192.168.1.21"_qs;
    // The wait after each failure: none for four, 1 s after the fifth, then doubling, so the nth
    // failure from the fifth on waits 2^(n-5) seconds.
    const qint64 expected[] = {0, 0, 0, 0, 1, 2, 4, 8, 16};
    for (const qint64 wait : expected) {
        // Each failure comes only once the previous wait is over. For a wait of 4: advancing 3
        // leaves 1 second, and advancing 1 more leaves none.
        ASSERT_EQ(throttle.waitSeconds(phone, clock.currentDateTime()), 0);
        EXPECT_EQ(throttle.failed(phone, clock.currentDateTime()), wait);
        EXPECT_EQ(throttle.waitSeconds(phone, clock.currentDateTime()), wait);
        EXPECT_EQ(throttle.waitSeconds(other, clock.currentDateTime()), 0) << "another address is not slowed";
        if (wait > 1) {
            clock.advance(wait - 1);
            EXPECT_EQ(throttle.waitSeconds(phone, clock.currentDateTime()), 1) << "one second still to wait";
            clock.advance(1);
        } else {
            // For waits of 0 and 1, advancing by the wait clears it at once.
            clock.advance(wait);
        }
    }
    throttle.succeeded(phone);
    // After a success, the next failure counts as the first again and is free.
    EXPECT_EQ(throttle.failed(phone, clock.currentDateTime()), 0) << "a success starts the count afresh";
    // By 2^(n-5), 14 failures wait 2^9 = 512 s and 15 would wait 1024 s, which the cap cuts, as it
    // does 40; the cap lies between 512 and 1023.
    EXPECT_EQ(SignInThrottle::waitAfter(40), SignInThrottle::LongestWaitSeconds);
    EXPECT_EQ(SignInThrottle::waitAfter(14), 512);
    EXPECT_EQ(SignInThrottle::waitAfter(15), SignInThrottle::LongestWaitSeconds) << "1024 s is past the cap";
}

TEST(SignInThrottleTest, AnAddressQuietForADayStartsAfresh)
{
    const QDateTime start(QDate(2024, 3, 10), QTime(12, 0));
    SignInThrottle throttle;
    // Seven failures at one instant; a failure ForgetSeconds later returns 0, because the count
    // restarted.
    for (int i = 0; i < 7; ++i)
        throttle.failed(u"10.0.0.9"_qs, start);
    EXPECT_GT(throttle.waitSeconds(u"10.0.0.9"_qs, start), 0);
    EXPECT_EQ(throttle.failed(u"10.0.0.9"_qs, start.addSecs(SignInThrottle::ForgetSeconds)), 0);
}

TEST(HtmlTextTest, MarkupAndControlCharactersFromOutsideAreEscaped)
{
    // Quotes become &#39; and &quot;, so escaped text can sit inside attributes quoted either way.
    EXPECT_EQ(HtmlText::escape(u"<script>alert('x')</script> & \"q\""_qs),
              u"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;"_qs);
    // ESC and U+0085, C0 and C1 control characters, each become U+FFFD; the printable rest stays.
    EXPECT_EQ(HtmlText::escape(u"光る\u001b]0;品\u0085"_qs), u"光る\ufffd]0;品\ufffd"_qs);
}

TEST(WebPagesTest, EveryOutsideTextOfTheListAndTheLogIsEscaped)
{
    // Markup that would run a script if it reached a page unescaped.
    const QString hostile = u"<img src=x onerror=alert(1)>"_qs;
    // Every text field of a row carries markup, and the id also tries to close an attribute.
    const QJsonArray auctions{QJsonObject{{u"id"_qs, u"x1\"><b>"_qs},
                                          {u"title"_qs, hostile},
                                          {u"state"_qs, hostile},
                                          {u"end"_qs, hostile},
                                          {u"method"_qs, hostile},
                                          {u"group"_qs, hostile},
                                          {u"check"_qs, hostile},
                                          {u"warning"_qs, hostile},
                                          {u"secondsLeft"_qs, 90}}};
    // The status object, a form token holding a quote, and two more hostile strings.
    const WebPages::Frame frame{QJsonObject{{u"loginId"_qs, hostile},
                                            {u"nextBidId"_qs, hostile},
                                            {u"nextBidAt"_qs, hostile},
                                            {u"warnings"_qs, QJsonArray{hostile}},
                                            {u"siteChanges"_qs, QJsonArray{hostile}}},
                                u"tok\"en"_qs,
                                hostile,
                                hostile};
    // What was typed into the form, all hostile.
    const WebPages::Entered entered{hostile, hostile, hostile, hostile, hostile, hostile};
    // The list, edit, log and sign-in pages are each checked.
    for (const QString& page : {WebPages::list(frame, auctions, entered),
                                WebPages::edit(frame, auctions.at(0).toObject(), entered),
                                WebPages::log(frame, {hostile, u"</li><script>"_qs}),
                                WebPages::signIn(hostile)}) {
        EXPECT_FALSE(page.contains(u"<img"_qs)) << page.toStdString();
        EXPECT_FALSE(page.contains(u"<script>"_qs)) << page.toStdString();
        EXPECT_FALSE(page.contains(u"\"><b>"_qs)) << page.toStdString();
        EXPECT_FALSE(page.contains(u"tok\"en"_qs)) << page.toStdString();
    }
    const QString list = WebPages::list(frame, auctions, entered);
    EXPECT_TRUE(list.contains(u"&lt;img src=x onerror=alert(1)&gt;"_qs));
    EXPECT_TRUE(list.contains(u"<dt>入札確認</dt>"_qs)) << "a row that carries the bid-path check shows it";
    EXPECT_TRUE(list.contains(u"<dt>警告</dt>"_qs)) << "and the warning of a bid that would fail";
    EXPECT_EQ(list.count(u"警告: &lt;img"_qs), 2) << "the status names the standing warnings and site changes";
    // 90 seconds left shows as 1 minute 30 seconds, with the raw count in data-left.
    EXPECT_TRUE(list.contains(u"data-left=\"90\">1分 30秒</span>"_qs)) << list.toStdString();
    // With check and warning removed and a default Frame, the row shows neither heading and no
    // page warning appears.
    QJsonObject unchecked = auctions.at(0).toObject();
    unchecked.remove(u"check"_qs);
    unchecked.remove(u"warning"_qs);
    const QString plain = WebPages::list(WebPages::Frame{}, QJsonArray{unchecked}, entered);
    EXPECT_FALSE(plain.contains(u"入札確認"_qs));
    EXPECT_FALSE(plain.contains(u"警告"_qs));
}

TEST(FormFieldsTest, PlusIsASpacePercentIsUtf8AndTheFirstOfTwoFieldsCounts)
{
    // Percent-escapes decode as UTF-8 and plus becomes a space; of two csrf fields the first is
    // kept, and a field without "=" is still present.
    const auto fields = FormFields::parse("id=https%3A%2F%2Fpage.auctions.yahoo.co.jp%2Fjp%2Fauction%2Fx1&limit=1%2C500"
                                          "&method=%E4%B8%80%E7%99%BA&note=a+b&csrf=1&csrf=2&flag");
    EXPECT_EQ(fields.value(u"id"_qs), u"https://page.auctions.yahoo.co.jp/jp/auction/x1"_qs);
    EXPECT_EQ(fields.value(u"limit"_qs), u"1,500"_qs);
    EXPECT_EQ(fields.value(u"method"_qs), u"一発"_qs);
    EXPECT_EQ(fields.value(u"note"_qs), u"a b"_qs);
    EXPECT_EQ(fields.value(u"csrf"_qs), u"1"_qs);
    EXPECT_TRUE(fields.contains(u"flag"_qs));
    // 1000 fields, of which only MostFields are kept.
    QByteArray many;
    for (int i = 0; i < 1000; ++i)
        many += "f" + QByteArray::number(i) + "=1&";
    EXPECT_EQ(FormFields::parse(many).size(), FormFields::MostFields);
}

// The fingerprint is the SHA-256 of the certificate's DER bytes, worked out here without GnuTLS.
TEST(ServerCertificateTest, AMadeCertificateHasTheFingerprintOfItsBytesAndItsOwnKey)
{
    QString error;
    const auto pair = ServerCertificate::make(
        {u"velmoro-box"_qs}, {QHostAddress(u"192.168.1.10"_qs)}, QDateTime(QDate(2024, 3, 10), QTime(12, 0)), &error);
    ASSERT_TRUE(pair) << error.toStdString();
    ASSERT_TRUE(pair->certificatePem.startsWith("-----BEGIN CERTIFICATE-----"));
    ASSERT_TRUE(pair->keyPem.contains("PRIVATE KEY-----"));
    // With the PEM armour stripped, simplified() turns line breaks into spaces, which are then
    // removed, leaving the base64 of the DER bytes.
    QByteArray base64 = pair->certificatePem;
    base64.replace("-----BEGIN CERTIFICATE-----", "").replace("-----END CERTIFICATE-----", "");
    const QByteArray der = QByteArray::fromBase64(base64.simplified().replace(' ', ""));
    // Uppercase hex separated by colons: 32 bytes give 64 digits and 31 colons, 95 = 32*3-1
    // characters.
    const QString expected
        = QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
    EXPECT_EQ(ServerCertificate::fingerprint(pair->certificatePem), expected);
    EXPECT_EQ(expected.size(), 32 * 3 - 1);
    EXPECT_TRUE(der.contains("velmoro-box")) << "the name is among the certificate's names";
    // The address's four octets, 192, 168, 1 and 10, in network order.
    EXPECT_TRUE(der.contains(QByteArray::fromHex("c0a8010a"))) << "and the address";
    EXPECT_TRUE(ServerCertificate::keyMatches(pair->certificatePem, pair->keyPem));
    // A second certificate made at the wall clock's time; its key does not fit the first
    // certificate, and its fingerprint differs.
    const auto other = ServerCertificate::make({}, {}, QDateTime::currentDateTime(), &error);
    ASSERT_TRUE(other);
    EXPECT_FALSE(ServerCertificate::keyMatches(pair->certificatePem, other->keyPem));
    EXPECT_NE(ServerCertificate::fingerprint(other->certificatePem), expected);
    // Input that is not a certificate gives an empty fingerprint.
    EXPECT_EQ(ServerCertificate::fingerprint("not a certificate"), QString());
}

TEST(HttpListenerTest, PlainHttpIsRefusedOnAnyAddressBeyondLoopbackBeforeAnythingListens)
{
    const struct
    {
        QString address;
        bool loopback;
    } cases[] = {{u"127.0.0.1"_qs, true},
                 {u"127.8.9.10"_qs, true},
                 {u"::1"_qs, true},
                 {u"::ffff:127.0.0.1"_qs, true},
                 {u"192.168.1.10"_qs, false},
                 {u"10.0.0.1"_qs, false},
                 {u"0.0.0.0"_qs, false},
                 {u"::"_qs, false},
                 {u"fe80::1"_qs, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(HttpListener::isLoopback(QHostAddress(c.address)), c.loopback) << c.address.toStdString();
        if (c.loopback)
            continue;
        // A listener whose handler does nothing, started with plain HTTP on a non-loopback
        // address: start returns an error naming HTTPS only, and nothing listens.
        HttpListener listener([](WebRequest, HttpListener::Respond) {});
        const auto error = listener.start({QHostAddress(c.address), 0, std::nullopt, {}});
        ASSERT_TRUE(error) << c.address.toStdString();
        EXPECT_TRUE(error->contains(u"HTTPS only"_qs)) << error->toStdString();
        EXPECT_FALSE(listener.isListening());
    }
}

} // namespace
