/*
 * Turns one site request into a page. A fixed route table picks a handler by path and host role,
 * and the form fields are decoded in the encoding of the page the form belongs to. The session
 * cookies name the user. Each handler gets a SiteContext and returns a SiteAnswer whose note goes
 * to the request record. Login and bidding are passed on to LoginService and BidService; the other
 * pages are built here from the site state.
 */
#include "tools/sitesim/SiteRouter.h"

#include "tools/sitesim/BidService.h"
#include "tools/sitesim/ItemPages.h"
#include "tools/sitesim/LoginPages.h"
#include "tools/sitesim/LoginService.h"
#include "tools/sitesim/PageFrame.h"
#include "tools/sitesim/ResponseFactory.h"
#include "tools/sitesim/WatchListPage.h"

#include <QUrl>

#include <array>

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

namespace {

constexpr const char* ItemPath = "/jp/auction/";
constexpr const char* UserPath = "/jp/user/";
constexpr const char* FilesPath = "/update_exe/velmoro/files/";

// A "+" in a path is itself, not a space as in a query.
QString pathText(QByteArray path)
{
    // For example "/jp/user/a+b" names the user "a+b", while an encoded %20 still decodes to a
    // space.
    return QString::fromUtf8(FormFields::percentDecode(path.replace('+', "%2B")));
}

} // namespace

SiteRouter::SiteRouter(SiteState& state)
    : m_state(state)
{
}

const SiteRouter::Route* SiteRouter::findRoute(const QByteArray& path, HostRole role, bool* otherHost)
{
    // Each route gives its host role, its path, whether the path is a prefix, whether POST is
    // allowed, and its handler. The table is searched in order, and the first route whose path
    // matches and whose role fits wins.
    static const std::array<Route, 16> routes{{
        {HostRole::Login, "/config/login", false, false, &SiteRouter::login},
        {HostRole::Login, "/config/login_verify", false, true, &SiteRouter::reconfirm},
        {HostRole::Auction, "/", false, false, &SiteRouter::top},
        {HostRole::Auction, "/jp", false, false, &SiteRouter::top},
        {HostRole::Auction, "/jp/", false, false, &SiteRouter::top},
        {HostRole::Auction, "/jp/show/mystatus", false, false, &SiteRouter::watchList},
        {HostRole::Page, ItemPath, true, true, &SiteRouter::item},
        {HostRole::Page, "/jp/show/bid_hist", false, false, &SiteRouter::history},
        {HostRole::Page, "/now", false, false, &SiteRouter::remaining},
        {HostRole::Page, UserPath, true, false, &SiteRouter::userPage},
        {HostRole::Page, "/jp/config/bid", false, true, &SiteRouter::bid},
        {HostRole::Page, "/jp/config/bid_confirm", false, true, &SiteRouter::confirm},
        {HostRole::Maker, "/auc_setting/yservers.txt", false, false, &SiteRouter::serverList},
        {HostRole::Update, "/update_exe/velmoro/info", false, false, &SiteRouter::updateInfo},
        {HostRole::Update, "/update_exe/velmoro/info.sig", false, false, &SiteRouter::updateSignature},
        {HostRole::Update, FilesPath, true, false, &SiteRouter::updateFile},
    }};
    *otherHost = false;
    for (const Route& route : routes) {
        const bool matches = route.prefix ? path.startsWith(route.path) : path == route.path;
        if (!matches)
            continue;
        // A request on an unknown host matches any route by path alone. When a known host finds
        // the path only under other roles, otherHost is set: asking the Page host for "/" yields
        // nullptr with otherHost true.
        if (role == HostRole::Unknown || role == route.role)
            return &route;
        *otherHost = true;
    }
    return nullptr;
}

SiteAnswer SiteRouter::route(const HttpRequest& request, HostRole role, const QDateTime& now)
{
    bool otherHost = false;
    const Route* found = findRoute(request.path, role, &otherHost);
    if (!found) {
        // The reason is both shown on the 404 page and kept as the record note.
        const QString why = otherHost ? u"this path is served by another host"_s : u"no such page"_s;
        return {ResponseFactory::html(
                    PageFrame::page(u"Not Found"_s, u"<p>%1</p>\r\n"_s.arg(why), PageEncoding::ShiftJis, {}),
                    PageEncoding::ShiftJis,
                    404),
                why};
    }
    const bool isPost = request.method == "POST";
    // Any method other than GET is refused with 405, HEAD included, and so is POST on a route that
    // does not allow it.
    if (request.method != "GET" && !(isPost && found->allowPost))
        return {ResponseFactory::text(u"method not allowed\n"_s, 405), u"method not allowed"_s};

    const QString base = u"http://"_s + (request.authority.isEmpty() ? u"127.0.0.1"_s : request.authority);
    SiteContext context{request, m_state, now, fields(request), base, {}};
    // Both the Y and T cookies must belong to the same open session. Otherwise the user is empty
    // and handlers treat the request as a guest's.
    context.user = m_state.sessions.userOf(request.cookie(u"Y"_s), request.cookie(u"T"_s)).value_or(QString());
    return (this->*found->handler)(context);
}

FormFields SiteRouter::fields(const HttpRequest& request) const
{
    auto parse = [&](PageEncoding encoding) {
        // The /now query is the bare auction id rather than form fields, so it is left out. A body
        // is read only when it is form-encoded, and its fields follow the query's.
        FormFields fields = request.path == "/now" ? FormFields() : FormFields::parse(request.query, encoding);
        if (request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
            fields.append(FormFields::parse(request.body, encoding));
        return fields;
    };
    // The first parse in Shift_JIS serves to find the auction id that picks the encoding. The
    // fields are parsed again only when the chosen encoding is not Shift_JIS, so the common case
    // parses once.
    FormFields fields = parse(PageEncoding::ShiftJis);
    PageEncoding encoding = PageEncoding::ShiftJis;
    if (request.path.startsWith("/config/"))
        encoding = m_state.loginEncoding;
    else if (request.path.startsWith("/jp/show/mystatus"))
        encoding = m_state.auctionHostEncoding;
    else if (const Auction* auction = m_state.house.auction(auctionIdOf(request, fields)))
        encoding = auction->spec().encoding;
    // A UTF-8 page is not recognised by the client, which then answers in code page 932.
    if (encoding == PageEncoding::Utf8)
        encoding = PageEncoding::ShiftJis;
    return encoding == PageEncoding::ShiftJis ? fields : parse(encoding);
}

QString SiteRouter::auctionIdOf(const HttpRequest& request, const FormFields& fields) const
{
    // On an item page the id is the path's tail, /now carries it as the whole query, and forms
    // name it aID or else ItemID.
    if (request.path.startsWith(ItemPath))
        return pathText(request.path.mid(qstrlen(ItemPath)));
    if (request.path == "/now")
        return pathText(request.query);
    if (fields.contains(u"aID"_s))
        return fields.value(u"aID"_s);
    return fields.value(u"ItemID"_s);
}

SiteAnswer SiteRouter::top(SiteContext& context)
{
    return {ResponseFactory::html(LoginPages(m_state.auctionHostEncoding).topPage(context.user),
                                  m_state.auctionHostEncoding),
            {}};
}

SiteAnswer SiteRouter::watchList(SiteContext& context)
{
    const WatchListPage pages(m_state.hosts, m_state.auctionHostEncoding);
    if (context.user.isEmpty())
        return {ResponseFactory::html(pages.signInFirst(), m_state.auctionHostEncoding), u"not signed in"_s};
    // The apg field is the page number. A missing or non-numeric value reads as 0 and is raised to
    // page 1.
    const int page = std::max(1, context.fields.value(u"apg"_s).toInt());
    return {ResponseFactory::html(pages.page(m_state.house, {context.user, context.base}, page, context.now),
                                  m_state.auctionHostEncoding),
            u"watch list page %1"_s.arg(page)};
}

SiteAnswer SiteRouter::item(SiteContext& context)
{
    const QString id = auctionIdOf(context.http, context.fields);
    const Auction* auction = m_state.house.auction(id);
    const Viewer viewer{context.user, context.base};
    // With no auction there is no encoding of its own, so the missing page is sent in Shift_JIS
    // with status 404.
    if (!auction)
        return {ResponseFactory::html(
                    ItemPages::missingPage(id, PageEncoding::ShiftJis, viewer), PageEncoding::ShiftJis, 404),
                u"no auction %1"_s.arg(id)};
    // A challenge is issued only to a signed-in viewer of an open auction. Each such view adds a
    // new one to the store, whose list keeps at most MaxEntries.
    const QString challenge
        = context.user.isEmpty() || auction->closed() ? QString() : m_state.sessions.issueChallenge();
    return {ResponseFactory::html(ItemPages(m_state.hosts, m_state.timing).itemPage(*auction, viewer, challenge),
                                  auction->spec().encoding),
            {}};
}

SiteAnswer SiteRouter::history(SiteContext& context)
{
    const QString id = auctionIdOf(context.http, context.fields);
    const Auction* auction = m_state.house.auction(id);
    const Viewer viewer{context.user, context.base};
    if (!auction)
        return {ResponseFactory::html(
                    ItemPages::missingPage(id, PageEncoding::ShiftJis, viewer), PageEncoding::ShiftJis, 404),
                u"no auction %1"_s.arg(id)};
    return {ResponseFactory::html(ItemPages(m_state.hosts).historyPage(*auction, viewer), auction->spec().encoding),
            {}};
}

SiteAnswer SiteRouter::remaining(SiteContext& context)
{
    const QString id = auctionIdOf(context.http, context.fields);
    const Auction* auction = m_state.house.auction(id);
    // For a missing auction the remaining-time answer is the plain text -1 with status 404.
    if (!auction)
        return {ResponseFactory::text(u"-1"_s, 404), u"no auction %1"_s.arg(id)};
    return {ResponseFactory::text(ItemPages::remainingTime(*auction, context.now, m_state.timing.rounding)), {}};
}

SiteAnswer SiteRouter::userPage(SiteContext& context)
{
    const QString user = pathText(context.http.path.mid(qstrlen(UserPath)));
    // Any user name gets a profile page showing a rating of 100. The name is HTML-escaped because
    // it comes straight from the path.
    return {ResponseFactory::html(PageFrame::page(user,
                                                  u"<p>%1 さんの評価：100</p>\r\n"_s.arg(user.toHtmlEscaped()),
                                                  PageEncoding::ShiftJis,
                                                  context.user),
                                  PageEncoding::ShiftJis),
            {}};
}

SiteAnswer SiteRouter::login(SiteContext& context)
{
    return LoginService(context).visit();
}

SiteAnswer SiteRouter::reconfirm(SiteContext& context)
{
    return LoginService(context).reconfirm();
}

SiteAnswer SiteRouter::bid(SiteContext& context)
{
    return BidService(context).bid();
}

SiteAnswer SiteRouter::confirm(SiteContext& context)
{
    return BidService(context).confirm();
}

SiteAnswer SiteRouter::serverList(SiteContext&)
{
    return {ResponseFactory::text(m_state.maker.serverList()), {}};
}

SiteAnswer SiteRouter::updateInfo(SiteContext& context)
{
    return {ResponseFactory::bytes(m_state.maker.servedInfo(context.base), "text/plain; charset=utf-8"), {}};
}

SiteAnswer SiteRouter::updateSignature(SiteContext& context)
{
    const QByteArray signature = m_state.maker.signature(context.base);
    // An empty signature from the maker state means none is staged, and the answer is 404.
    if (signature.isEmpty())
        return {ResponseFactory::text(u"no signature\n"_s, 404), u"no signature"_s};
    return {ResponseFactory::bytes(signature, "text/plain"), {}};
}

SiteAnswer SiteRouter::updateFile(SiteContext& context)
{
    // The path after the files prefix must have exactly two segments, as in "a/b". One or three
    // segments give 404 without asking the maker state.
    const QStringList parts = pathText(context.http.path.mid(qstrlen(FilesPath))).split(u'/');
    const auto file = parts.size() == 2 ? m_state.maker.file(parts[0], parts[1]) : std::nullopt;
    if (!file)
        return {ResponseFactory::text(u"no such file\n"_s, 404), u"no such file"_s};
    if (!file->redirect.isEmpty()) {
        QString location = file->redirect;
        location.replace(u"{base}"_s, context.base);
        // {port} is replaced only when the base names a port explicitly. On a base without one,
        // the placeholder stays in the location as written.
        if (const int port = QUrl(context.base).port(); port > 0)
            location.replace(u"{port}"_s, QString::number(port));
        return {ResponseFactory::redirect(location), u"redirect"_s};
    }
    // A staged status other than 200 is answered with that status and a short text instead of the
    // file.
    if (file->status != 200)
        return {ResponseFactory::text(u"staged failure\n"_s, file->status), u"staged status %1"_s.arg(file->status)};
    return {ResponseFactory::bytes(file->content, "application/octet-stream"), u"download %1"_s.arg(file->name)};
}

} // namespace velmoro::sitesim
