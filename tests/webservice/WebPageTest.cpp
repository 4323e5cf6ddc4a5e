// The web page served on 127.0.0.1 in front of the real main logic: what it registers, changes and
// removes follows the command line's rules and words, and whatever a stranger tries is refused with
// nothing changed and the page still answering.
#include "PageClient.h"

#include "engine/MainLogicFixture.h"

#include "webservice/PasswordHash.h"
#include "webservice/ServerCertificate.h"
#include "webservice/WebService.h"
#include "webservice/WebSettings.h"

#include <QFile>

#include <functional>
#include <set>

using namespace velmoro;
using velmoro::test::MainLogicTest;
using velmoro::test::PageClient;

namespace {

// The password behind the fixture's hash; every test signs in with it, and the wrong-password case
// needs it to stay the right one.
const QString PagePassword = u"phone-pass-1"_qs;

// Each test runs the real main logic from MainLogicTest, with the page switched on in the settings
// file and one service already listening when the test body starts.
class WebPageTest : public MainLogicTest
{
protected:
    void SetUp() override
    {
        MainLogicTest::SetUp();
        // An empty result from PasswordHash::make stops SetUp before any settings are written.
        const auto hash = PasswordHash::make(PagePassword);
        ASSERT_TRUE(hash);
        WebSettings web;
        web.enabled = true;
        // Port 0 lets several services of one test listen on loopback at once: the main one, the
        // HTTPS one and the earlier run's. base() therefore asks the service for its port instead
        // of reading the settings.
        web.port = 0;
        web.passwordHash = *hash;
        // The settings must be on disk before start() and serve(), because the service takes them
        // from the file through startFromSettings.
        ASSERT_TRUE(web.write(settings));
        start();
        service = serve();
        ASSERT_TRUE(service->isListening());
    }
    void TearDown() override
    {
        // The service is dropped first, while the logic manager and program it was handed still
        // exist, before the base teardown ends them.
        service.reset();
        MainLogicTest::TearDown();
    }
    // startFromSettings reads the file at program->settingsPath, so the HTTPS test swaps that path
    // around one call to get a second service with other settings.
    std::unique_ptr<WebService> serve()
    {
        auto web = std::make_unique<WebService>(core->logicManager(), *program);
        web->startFromSettings();
        return web;
    }
    // Plain HTTP on loopback with the port the service bound; the HTTPS service is reached with a
    // URL of its own.
    QString base(const WebService& web) const { return u"http://127.0.0.1:%1"_qs.arg(web.port()); }
    // The registered auctions are the keys of the AuctionID section, read from the settings file
    // so that checks see what was stored and not what a page shows.
    QStringList registered()
    {
        QStringList keys, values;
        IniFile::getIniSection(u"AuctionID"_qs, settings, keys, values);
        return keys;
    }
    // Bodies are decoded as UTF-8 so the Japanese messages can be matched.
    QString page(const PageClient::Answer& answer) const { return QString::fromUtf8(answer.body); }

    std::unique_ptr<WebService> service;
};

using Form = QList<QPair<QString, QString>>;

TEST_F(WebPageTest, AddChangeAndRemoveFollowTheCommandLinesRulesAndKeepWhatWasTyped)
{
    PageClient phone(base(*service));
    // Without a session, the list answers with a redirect whose location is the sign-in page.
    EXPECT_EQ(phone.get(u"/"_qs).location, "/signin") << "nothing shows before the sign-in";
    ASSERT_TRUE(phone.signIn(PagePassword));
    // One form token serves every form of the session, the sign-out at the end included.
    const QString csrf = phone.csrf();
    ASSERT_FALSE(csrf.isEmpty());

    // A pasted item address, and a lead the step method does not allow: the windows' words, and the form
    // as it was typed.
    const QString address = u"https://page.auctions.yahoo.co.jp/jp/auction/e100000002?x=1"_qs;
    // A full item URL with a query, a limit with a thousands comma and a lead over 300 for the
    // step method: refused for the lead alone.
    auto answer = phone.post(u"/add"_qs,
                             {{u"csrf"_qs, csrf},
                              {u"id"_qs, address},
                              {u"limit"_qs, u"1,500"_qs},
                              {u"lead"_qs, u"301"_qs},
                              {u"method"_qs, u"じわじわ"_qs}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_TRUE(page(answer).contains(u"じわじわ入札の場合は、設定時間は300以下でなければなりません。"_qs));
    // The refused form comes back filled in as typed, the address HTML-escaped as it sits in a
    // value attribute.
    EXPECT_TRUE(page(answer).contains(u"value=\"%1\""_qs.arg(address.toHtmlEscaped()))) << page(answer).toStdString();
    EXPECT_TRUE(page(answer).contains(u"value=\"301\""_qs));
    EXPECT_TRUE(page(answer).contains(u"value=\"じわじわ\" selected"_qs));
    // The refused form stored nothing.
    EXPECT_TRUE(registered().isEmpty());

    // The same address with lead 8 and a group is accepted and answered with a 303 redirect.
    answer = phone.post(u"/add"_qs,
                        {{u"csrf"_qs, csrf},
                         {u"id"_qs, address},
                         {u"limit"_qs, u"1,500"_qs},
                         {u"lead"_qs, u"8"_qs},
                         {u"method"_qs, u"一発"_qs},
                         {u"group"_qs, u"B"_qs}});
    EXPECT_EQ(answer.status, 303);
    // The entry is limit, lead, quantity, method, group: "1,500" became 1500, quantity defaulted
    // to 1, and the group went to the Grouping section, leaving the entry's last field empty.
    EXPECT_EQ(get(u"AuctionID"_qs, u"e100000002"_qs), u"1500,8,1,一発,"_qs);
    EXPECT_EQ(get(u"Grouping"_qs, u"e100000002"_qs), u"B"_qs);
    answer = phone.get(u"/"_qs);
    EXPECT_TRUE(page(answer).contains(u"e100000002 を登録しました。"_qs));
    EXPECT_TRUE(page(answer).contains(u"<div class=\"id\">e100000002</div>"_qs)) << page(answer).toStdString();
    // A second GET of the list no longer shows the notice.
    EXPECT_FALSE(phone.get(u"/"_qs).body.contains("を登録しました")) << "the notice is told once";

    answer = phone.get(u"/edit?id=e100000002"_qs);
    ASSERT_EQ(answer.status, 200);
    // The edit form shows the stored limit without its comma.
    EXPECT_TRUE(page(answer).contains(u"name=\"limit\" value=\"1500\""_qs)) << page(answer).toStdString();
    // The stored entry as a form; index 2 is the limit, which the later step changes.
    const Form unchanged{{u"csrf"_qs, csrf},
                         {u"id"_qs, u"e100000002"_qs},
                         {u"limit"_qs, u"1500"_qs},
                         {u"lead"_qs, u"8"_qs},
                         {u"method"_qs, u"一発"_qs},
                         {u"group"_qs, u"B"_qs}};
    Form twoItems = unchanged;
    twoItems.append({u"quantity"_qs, u"2"_qs});
    // Quantity 2 on a grouped item is refused, the typed quantity comes back in the form, and the
    // stored entry is left as it was.
    answer = phone.post(u"/update"_qs, twoItems);
    EXPECT_EQ(answer.status, 400);
    EXPECT_TRUE(page(answer).contains(
        u"この商品はグルーピングされています。グルーピングされた商品は、設定個数を１にしかできません。"_qs))
        << page(answer).toStdString();
    EXPECT_TRUE(page(answer).contains(u"name=\"quantity\" value=\"2\""_qs));
    EXPECT_EQ(get(u"AuctionID"_qs, u"e100000002"_qs), u"1500,8,1,一発,"_qs);

    Form higher = unchanged;
    // Limit "2,000" with quantity 1 is accepted and stored without the comma.
    higher[2].second = u"2,000"_qs;
    higher.append({u"quantity"_qs, u"1"_qs});
    EXPECT_EQ(phone.post(u"/update"_qs, higher).status, 303);
    // As "velmoro update" stores it: the entry written anew carries the group.
    EXPECT_EQ(get(u"AuctionID"_qs, u"e100000002"_qs), u"2000,8,1,一発,B"_qs);
    EXPECT_EQ(get(u"Grouping"_qs, u"e100000002"_qs), u"B"_qs);

    // Removal empties the section; a second removal finds nothing and answers 400.
    EXPECT_EQ(phone.post(u"/remove"_qs, {{u"csrf"_qs, csrf}, {u"id"_qs, u"e100000002"_qs}}).status, 303);
    EXPECT_TRUE(registered().isEmpty());
    answer = phone.post(u"/remove"_qs, {{u"csrf"_qs, csrf}, {u"id"_qs, u"e100000002"_qs}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_TRUE(page(answer).contains(u"e100000002 is not registered"_qs)) << "the command line's words";

    // Signing out needs the token too; afterwards the same client is sent back to sign in.
    EXPECT_EQ(phone.post(u"/signout"_qs, {{u"csrf"_qs, csrf}}).status, 303);
    EXPECT_EQ(phone.get(u"/"_qs).location, "/signin");
}

TEST_F(WebPageTest, TheLogPageShowsTheLastLinesAsTextAndNoPageCarriesTheSitesSecrets)
{
    ASSERT_TRUE(program->logFile);
    for (int i = 0; i < 250; ++i)
        program->writeLogFile(u"2024/03/10 12:00:00 line %1"_qs.arg(i));
    program->writeLogFile(u"2024/03/10 12:00:01 h1 > <script>alert(1)</script>"_qs);
    PageClient phone(base(*service));
    ASSERT_TRUE(phone.signIn(PagePassword));
    // One registered auction, so the edit page checked below has an item to show.
    ASSERT_EQ(
        phone.post(u"/add"_qs, {{u"csrf"_qs, phone.csrf()}, {u"id"_qs, u"e100000003"_qs}, {u"limit"_qs, u"900"_qs}})
            .status,
        303);
    const auto log = phone.get(u"/log"_qs);
    ASSERT_EQ(log.status, 200);
    // The markup line is shown escaped; no live script tag reaches the page.
    EXPECT_TRUE(log.body.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_FALSE(log.body.contains("<script>alert"));
    EXPECT_TRUE(log.body.contains("line 249"));
    EXPECT_FALSE(log.body.contains("line 50<")) << "the last 200 lines only";
    // One list item for each shown line.
    EXPECT_EQ(log.body.count("<li>"), 200);

    // The site's stored password from the program's own settings; no page may carry it.
    const QByteArray encoded = get(u"Application Setting"_qs, u"EncodedPasswd"_qs).toUtf8();
    ASSERT_FALSE(encoded.isEmpty());
    // Every page, the sign-in page and stylesheet included, is checked for the word "secret", the
    // site's stored password and the page password's hash.
    for (const QString& path : {u"/"_qs, u"/log"_qs, u"/edit?id=e100000003"_qs, u"/signin"_qs, u"/style.css"_qs}) {
        const auto answer = phone.get(path);
        EXPECT_FALSE(answer.body.contains("secret")) << path.toStdString();
        EXPECT_FALSE(answer.body.contains(encoded)) << path.toStdString();
        EXPECT_FALSE(answer.body.contains(WebSettings::read(settings).passwordHash.toUtf8())) << path.toStdString();
        // The session cookie is the only cookie any of these pages sets.
        for (const QByteArray& cookie : answer.setCookies)
            EXPECT_TRUE(cookie.startsWith("velmoro_session=")) << path.toStdString();
    }
}

// Each attempt starts with a signed-in phone and one registered auction; it must be refused, change
// nothing, and leave the page answering.
TEST_F(WebPageTest, WhatAStrangerTriesIsRefusedChangesNothingAndThePageAnswersOn)
{
    // The same page over HTTPS on loopback, as it is served on a home network address.
    QString error;
    // A certificate with no extra names or addresses, made at the test clock's time.
    const auto certificate = ServerCertificate::make({}, {}, clock().currentDateTime(), &error);
    ASSERT_TRUE(certificate) << error.toStdString();
    // A copy of the settings in a folder of its own, so only the HTTPS service gets the
    // certificate and key while the main settings keep plain HTTP.
    const QString tlsSettings = folder.file(u"tls/velmoro.ini"_qs);
    ASSERT_TRUE(QDir().mkpath(folder.file(u"tls"_qs)));
    ASSERT_TRUE(QFile::copy(settings, tlsSettings));
    for (const auto& [file, pem] : {std::pair{u"tls/cert.pem"_qs, certificate->certificatePem},
                                    std::pair{u"tls/key.pem"_qs, certificate->keyPem}}) {
        QFile out(folder.file(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pem);
    }
    WebSettings tls = WebSettings::read(tlsSettings);
    tls.certificateFile = folder.file(u"tls/cert.pem"_qs);
    tls.keyFile = folder.file(u"tls/key.pem"_qs);
    ASSERT_TRUE(tls.write(tlsSettings));
    // Pointed at the copy for this one serve() and put back at once, so the commands and checks
    // below go to the main settings.
    program->settingsPath = tlsSettings;
    std::unique_ptr<WebService> https = serve();
    program->settingsPath = settings;
    ASSERT_TRUE(https->isListening());
    // Plain HTTP is later sent to this port, and after every case HTTPS must still answer on it.
    const quint16 httpsPort = https->port();

    PageClient phone(base(*service));
    ASSERT_TRUE(phone.signIn(PagePassword));
    // The auction each case must leave untouched; added with a limit alone, it takes the defaults
    // checked in the loop.
    ASSERT_EQ(
        phone.post(u"/add"_qs, {{u"csrf"_qs, phone.csrf()}, {u"id"_qs, u"s100000001"_qs}, {u"limit"_qs, u"1000"_qs}})
            .status,
        303);
    // Read after the add; the forms below carry this token unless a case swaps or drops it.
    const QString csrf = phone.csrf();
    const Form change{{u"csrf"_qs, csrf}, {u"id"_qs, u"s100000001"_qs}, {u"limit"_qs, u"5000"_qs}};
    const Form add{{u"csrf"_qs, csrf}, {u"id"_qs, u"e100000009"_qs}, {u"limit"_qs, u"5000"_qs}};
    const Form withoutToken{{u"id"_qs, u"e100000009"_qs}, {u"limit"_qs, u"5000"_qs}};

    // A session of an earlier run of the page, with its own form token.
    QString earlierCookie, earlierCsrf;
    {
        // A second service on the same settings, signed into and then destroyed at the end of this
        // block; its cookie and token must open nothing on the running service.
        std::unique_ptr<WebService> earlier = serve();
        PageClient before(base(*earlier));
        ASSERT_TRUE(before.signIn(PagePassword));
        earlierCookie = before.cookie();
        earlierCsrf = before.csrf();
    }

    using Attempt = std::function<std::vector<PageClient::Answer>()>;
    // Each case runs its attempts, and every answer's status must be one of refusedWith.
    const struct
    {
        const char* what;
        Attempt attempt;
        std::set<long> refusedWith; // 0: no HTTP answer at all
    } cases[] = {
        {"a change without the CSRF token",
         [&] { return std::vector{phone.post(u"/update"_qs, withoutToken)}; },
         {403}},
        {"a change with another session's CSRF token",
         [&] {
             // Index 0 is the csrf field: the form is valid except that its token belongs to the
             // earlier run.
             Form other = change;
             other[0].second = earlierCsrf;
             return std::vector{phone.post(u"/update"_qs, other), phone.post(u"/remove"_qs, other)};
         },
         {403}},
        {"a form posted from another origin",
         [&] {
             // A foreign host, the page's own host on another port and a foreign Referer all count
             // as another origin.
             return std::vector{phone.post(u"/add"_qs, add, {}, QByteArray("http://evil.example")),
                                phone.post(u"/update"_qs, change, {}, QByteArray("http://127.0.0.1:1")),
                                phone.post(u"/update"_qs, change, {"Referer: http://evil.example/"}, QByteArray()),
                                phone.post(u"/update"_qs, change, {}, QByteArray())};
         },
         {403}},
        {"a session cookie from another run",
         [&] {
             // A fresh client holding only the earlier run's cookie: its post is refused with 403
             // and its GET of the list is sent to sign in with 303.
             PageClient stranger(phone.base());
             stranger.setCookie(earlierCookie);
             Form earlierAdd = add;
             earlierAdd[0].second = earlierCsrf;
             return std::vector{stranger.post(u"/add"_qs, earlierAdd), stranger.get(u"/"_qs)};
         },
         {403, 303}},
        {"plain http on a LAN address",
         [&] {
             // The TLS service gives a plain HTTP request no HTTP answer, hence status 0.
             PageClient plain(u"http://127.0.0.1:%1"_qs.arg(httpsPort));
             plain.setCookie(phone.cookie());
             return std::vector{plain.post(u"/add"_qs, add), plain.get(u"/"_qs)};
         },
         {0}},
        {"a path outside the pages",
         [&] {
             // A settings file name, an encoded "..", an unknown page, a path below the stylesheet
             // and a post to an unknown page all get 404.
             return std::vector{phone.get(u"/velmoro.ini"_qs),
                                phone.get(u"/%2e%2e/velmoro.ini"_qs),
                                phone.get(u"/admin"_qs),
                                phone.get(u"/style.css/x"_qs),
                                phone.post(u"/settings"_qs, change)};
         },
         {404}},
        {"an oversized request",
         [&] {
             Form huge = add;
             // A 200 KiB form field, and separately a 100 KiB Cookie header: 413 for the body, 431
             // for the header, or a dropped connection are all refusals.
             huge.append({u"pad"_qs, QString(200 * 1024, u'x')});
             const QByteArray cookie = "Cookie: " + phone.cookie().toUtf8() + "; pad=" + QByteArray(100 * 1024, 'y');
             return std::vector{phone.post(u"/add"_qs, huge), phone.postRaw(u"/add"_qs, "csrf=1", {cookie})};
         },
         {413, 431, 0}},
        {"a wrong password six times",
         [&] {
             PageClient guesser(phone.base());
             std::vector<PageClient::Answer> answers;
             // Five wrong guesses get 403; the fifth starts a one-second wait on the test's manual
             // clock, which does not move here, so the sixth gets 429 with Retry-After 1 and the
             // right password after it gets no session cookie. Only those last two go to the 429
             // check.
             for (int i = 0; i < 6; ++i)
                 answers.push_back(guesser.post(u"/signin"_qs, {{u"password"_qs, u"guess-%1"_qs.arg(i)}}));
             // Slowed: the right one is not even heard until the wait is over.
             answers.push_back(guesser.post(u"/signin"_qs, {{u"password"_qs, PagePassword}}));
             for (int i = 0; i < 5; ++i)
                 EXPECT_EQ(answers[i].status, 403) << "five are free";
             EXPECT_EQ(answers[5].retryAfter, "1");
             EXPECT_TRUE(answers[6].setCookies.isEmpty());
             return std::vector(answers.begin() + 5, answers.end());
         },
         {429}},
    };
    // Each case is checked against a snapshot taken just before it, and both services must still
    // answer afterwards.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString settingsBefore = get(u"AuctionID"_qs, u"s100000001"_qs);
        const QStringList before = registered();
        for (const PageClient::Answer& answer : c.attempt()) {
            EXPECT_TRUE(c.refusedWith.count(answer.status))
                << "answered " << answer.status << " " << answer.error.toStdString();
            // A set cookie may only clear the session, as "velmoro_session=;" does; one carrying a
            // token would open a session.
            for (const QByteArray& cookie : answer.setCookies)
                EXPECT_FALSE(cookie.startsWith("velmoro_session=") && !cookie.startsWith("velmoro_session=;"));
        }
        EXPECT_EQ(registered(), before);
        EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), settingsBefore);
        // This also pins the starting entry: the add with a limit alone stored lead 15, quantity 1
        // and no group.
        EXPECT_EQ(settingsBefore, u"1000,15,1,一発,"_qs);
        EXPECT_EQ(phone.get(u"/"_qs).status, 200) << "the page answers on";
        EXPECT_EQ(PageClient(u"https://127.0.0.1:%1"_qs.arg(httpsPort)).get(u"/signin"_qs).status, 200)
            << "and over HTTPS";
    }

    // The wait is measured on the program's clock: once it has passed, the right password is heard.
    PageClient later(phone.base());
    EXPECT_FALSE(later.signIn(PagePassword));
    clock().advance(1);
    EXPECT_TRUE(later.signIn(PagePassword));
}

TEST_F(WebPageTest, TheCommandLinesWebRequestSetsThePasswordAndTurnsThePageOffAndOn)
{
    // Turns the asynchronous command into a wait of up to 10 seconds; with no reply it yields a
    // failed "no reply", so the checks fail instead of reading an empty optional.
    const auto run = [&](const QJsonObject& request) {
        std::optional<ControlCommands::Reply> reply;
        service->command(request, [&](ControlCommands::Reply r) { reply = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply.has_value(); }, 10000));
        return reply.value_or(ControlCommands::Reply{false, u"no reply"_qs, {}});
    };
    // "short" has 5 characters, below the 8 that PasswordHash::refusal demands.
    auto reply = run({{u"action"_qs, u"password"_qs}, {u"password"_qs, u"short"_qs}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, u"the password must be at least 8 characters"_qs);
    PageClient phone(base(*service));
    // A session opened under the old password, to show that it ends.
    ASSERT_TRUE(phone.signIn(PagePassword));

    reply = run({{u"action"_qs, u"password"_qs}, {u"password"_qs, u"a new one 2"_qs}});
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    const QString stored = WebSettings::read(settings).passwordHash;
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"_qs));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("a new one 2")) << "the hash is stored, never the password";
    EXPECT_EQ(phone.get(u"/"_qs).location, "/signin") << "a new password ends the sessions";
    // The old password is refused and the new one opens.
    EXPECT_FALSE(phone.signIn(PagePassword));
    EXPECT_TRUE(phone.signIn(u"a new one 2"_qs));

    reply = run({{u"action"_qs, u"status"_qs}});
    ASSERT_TRUE(reply.ok);
    EXPECT_TRUE(reply.data.value(u"listening"_qs).toBool());
    // The reported url is base() with a trailing slash.
    EXPECT_EQ(reply.data.value(u"url"_qs).toString(), base(*service) + u'/');
    EXPECT_TRUE(reply.data.value(u"passwordSet"_qs).toBool());

    reply = run({{u"action"_qs, u"off"_qs}});
    ASSERT_TRUE(reply.ok);
    EXPECT_FALSE(service->isListening());
    EXPECT_FALSE(WebSettings::read(settings).enabled);
    // Status 0: the port no longer gives any HTTP answer.
    EXPECT_EQ(phone.get(u"/"_qs).status, 0) << "nothing listens any more";

    // A bad address is refused before anything is written, so the page stays off.
    reply = run({{u"action"_qs, u"on"_qs}, {u"address"_qs, u"not-an-address"_qs}});
    EXPECT_FALSE(reply.ok);
    EXPECT_FALSE(WebSettings::read(settings).enabled) << "a refused request changes nothing";
    // Port 0 is refused here, although the fixture's own settings hold 0.
    reply = run({{u"action"_qs, u"on"_qs}, {u"port"_qs, u"0"_qs}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, u"--port must be a whole number from 1 to 65535"_qs);
}

} // namespace
