// The bid form carries the account: it is posted only to the site's own domains, and never from an
// https page to http. The loopback server stands as the proxy and serves the item page.
#include "web/RawHttpServer.h"

#include "auction/AuctionSession.h"
#include "auction/BidTexts.h"
#include "auction/Bidder.h"
#include "auction/FormTargetCheck.h"
#include "auction/SiteLogin.h"
#include "common/TextCodec.h"

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::RawHttpServer;
using velmoro::test::ReceivedRequest;
using velmoro::test::Responder;

namespace {

// Builds hosts for a given scheme on the example domain; maker and update always stay https and
// outside the site's domain, so they serve as hosts that the settings name but the site does not
// own.
SiteHosts siteHosts(const QString& scheme)
{
    SiteHosts hosts;
    hosts.auction = scheme + u"://auctions.example"_qs;
    hosts.login = scheme + u"://login.auctions.example"_qs;
    hosts.pagePrefix = u"page"_qs;
    hosts.domain = u".auctions.example"_qs;
    hosts.maker = u"https://maker.example"_qs;
    hosts.update = u"https://update.example"_qs;
    return hosts;
}

// refusalReason returns empty text when the form may be posted. The rows cover a host that only
// ends in the site's name, a fragment or user-info part that puts the domain in the URL text but
// not in its host, an https page posting to http, and http pages, which may post to either scheme.
TEST(FormTarget, WhereASiteFormMayGo)
{
    const SiteHosts hosts = siteHosts(u"https"_qs);
    const QString page = u"https://page.auctions.example/jp/auction/x1"_qs;
    const struct
    {
        QString page;
        QString action;
        bool allowed;
    } cases[] = {
        {page, u"https://auctions.example/jp/config/bid"_qs, true},
        {page, u"https://page2.auctions.example/jp/config/bid"_qs, true},
        {page, u"http://auctions.example/jp/config/bid"_qs, false}, // https page to http
        {page, u"https://evil.example/jp/config/bid"_qs, false},
        {page, u"https://auctions.example.evil.example/bid"_qs, false},
        {page, u"https://evil.example#.auctions.example/"_qs, false},
        {page, u"https://x.auctions.example@evil.example/"_qs, false},
        {page, u"https://maker.example/bid"_qs, false}, // named in the settings, but not the site
        {u"http://page.auctions.example/x"_qs, u"http://auctions.example/jp/config/bid"_qs, true},
        {u"http://page.auctions.example/x"_qs, u"https://auctions.example/jp/config/bid"_qs, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormTargetCheck::refusalReason(c.page, c.action, hosts).isEmpty(), c.allowed)
            << c.page.toStdString() << " -> " << c.action.toStdString();
    // By default the site is yahoo.co.jp, its hosts https.
    const SiteHosts real = SiteHosts::defaults();
    EXPECT_EQ(real.siteDomains(), QStringList{u"yahoo.co.jp"_qs});
    EXPECT_TRUE(FormTargetCheck::refusalReason(u"https://page.auctions.yahoo.co.jp/jp/auction/x"_qs,
                                               u"https://auctions.yahoo.co.jp/jp/config/bid"_qs,
                                               real)
                    .isEmpty());
    EXPECT_FALSE(FormTargetCheck::refusalReason(u"https://page.auctions.yahoo.co.jp/jp/auction/x"_qs,
                                                u"https://auctions.co.jp/jp/config/bid"_qs,
                                                real)
                     .isEmpty());
}

// Each row serves, through a loopback server acting as proxy, an item page for the logged-in alice
// whose bid form posts to that row's action. A POST gets the ended-auction page in reply. A
// one-shot bid then either posts once and reports Ended, or posts nothing and reports UnsafeTarget
// along with exactly one error.
TEST(FormTarget, BidFormLeavingTheSiteIsNotPosted)
{
    const struct
    {
        QString action;
        bool posted;
    } cases[] = {
        {u"/jp/config/bid"_qs, true},
        {u"http://auctions.example/jp/config/bid"_qs, true},
        {u"http://evil.example/jp/config/bid"_qs, false},
        {u"http://page.auctions.example.evil.example/jp/config/bid"_qs, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        // The handler answers every request the proxy receives; the page is encoded to CP932 so it
        // matches the Shift_JIS charset it declares.
        RawHttpServer proxy([&](const ReceivedRequest& request, const Responder& r) {
            const QString page = request.method() == "POST"
                ? u"このオークションは既に終了しています。"_qs
                : u"<p>こんにちは、 alice さん</p><table><tr><td>現在の価格：</TD> 1,000 円</b></td></tr></table>"
                  u"<form name=\"bid\" method=\"post\" action=\"%1\">"
                  u"<input type=\"hidden\" name=\"login\" value=\"alice\">"
                  u"<input type=\"hidden\" name=\".challenge\" value=\"c\"></form>"_qs.arg(c.action);
            r.reply(RawHttpServer::response(
                "HTTP/1.0 200 OK", {"Content-Type: text/html; charset=Shift_JIS"}, TextCodec::toCp932(page)));
        });
        // The hosts use http so the plain proxy can serve the pages; as the first test shows, an
        // http page may post to either scheme.
        AuctionSession session(siteHosts(u"http"_qs));
        session.setProxy(u"127.0.0.1:"_qs + QString::number(proxy.port()));
        Bidder bidder(session);
        QStringList results;
        QStringList errors;
        bidder.bidResult.subscribe(
            [&](const QString&, Currency, qint16, const QString& text) { results.append(text); });
        bidder.errorMessage.subscribe([&](const QString&, const QString& message) { errors.append(message); });
        // QCoro::waitFor runs the bid coroutine to its end before anything is checked.
        QCoro::waitFor(bidder.bid(u"x1"_qs, Currency::fromYen(2000), 1, u"alice"_qs, u"secret"_qs, u"一発"_qs));

        // Stops the row here, because results.last() below needs at least one result.
        ASSERT_FALSE(results.isEmpty());
        // Counting the POSTs the proxy recorded shows whether the form, account included, was
        // actually sent.
        int posts = 0;
        for (const ReceivedRequest& request : proxy.requests())
            posts += request.method() == "POST" ? 1 : 0;
        EXPECT_EQ(posts, c.posted ? 1 : 0);
        EXPECT_EQ(results.last(), c.posted ? BidTexts::Ended : BidTexts::UnsafeTarget);
        if (!c.posted) {
            ASSERT_EQ(errors.size(), 1);
            // The one error must carry the same phrase that the sign-in test finds in troubleText.
            EXPECT_TRUE(errors.first().contains(u"ドメイン外"_qs)) << errors.first().toStdString();
        }
    }
}

// The password re-confirmation form carries the password in clear: never off the site.
TEST(FormTarget, SignInFormLeavingTheSiteIsNotPosted)
{
    // The GET answers with a re-confirmation page whose password form posts to the row's action;
    // the POST answers with the logged-in page, which yields LoginComp.
    const struct
    {
        QString action;
        bool posted;
    } cases[] = {
        {u"/config/login_verify"_qs, true},
        {u"http://evil.example/config/login_verify"_qs, false},
        {u"http://login.auctions.example.evil.example/config/login_verify"_qs, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        RawHttpServer proxy([&](const ReceivedRequest& request, const Responder& r) {
            const QString page = request.method() == "POST"
                ? u"<p>こんにちは、 alice さん</p>"_qs
                : u"<p>パスワードの再確認</p><form name=\"verify\" method=\"post\" action=\"%1\">"
                  u"<input type=\"password\" name=\"passwd\"></form>"_qs.arg(c.action);
            r.reply(RawHttpServer::response(
                "HTTP/1.0 200 OK", {"Content-Type: text/html; charset=Shift_JIS"}, TextCodec::toCp932(page)));
        });
        AuctionSession session(siteHosts(u"http"_qs));
        session.setProxy(u"127.0.0.1:"_qs + QString::number(proxy.port()));
        SiteLogin login(session);
        QStringList events;
        // All three signals go into one list, so their order and count can both be checked.
        login.loginComp.subscribe([&](const QString&) { events.append(u"LoginComp"_qs); });
        login.loginFail.subscribe([&](const QString&) { events.append(u"LoginFail"_qs); });
        login.errorMessage.subscribe([&](const QString&, const QString& message) { events.append(message); });
        // QCoro::waitFor runs the sign-in to its end before any event is checked.
        QCoro::waitFor(login.login(u"alice"_qs, u"secret"_qs));

        int posts = 0;
        for (const ReceivedRequest& request : proxy.requests())
            posts += request.method() == "POST" ? 1 : 0;
        EXPECT_EQ(posts, c.posted ? 1 : 0);
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.last(), c.posted ? u"LoginComp"_qs : u"LoginFail"_qs);
        if (!c.posted) {
            // Final, not a network error to try again: the reason goes with the outcome.
            EXPECT_EQ(events.size(), 1);
            // The refusal is kept as the login's outcome, and its text is the same domain phrase
            // the bid test checks.
            EXPECT_EQ(login.outcome(), SiteLogin::Outcome::FormRefused);
            EXPECT_TRUE(login.troubleText().contains(u"ドメイン外"_qs)) << login.troubleText().toStdString();
        }
    }
}

} // namespace
