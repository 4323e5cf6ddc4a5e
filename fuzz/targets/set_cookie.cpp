// Set-Cookie headers from the site, and the Cookie header built from what they stored; the URLs both
// sides are judged by.
#include "fuzz/FuzzInput.h"
#include "web/CookieList.h"
#include "web/DomainName.h"
#include "web/SiteUrl.h"

#include <QStringList>

#include <algorithm>

using namespace velmoro;

namespace {

// The jar and the connection must agree on the host of every URL, and the URL as sent must name the
// same host again.
void checkOneParse(const QString& text)
{
    // The jar's own host reading and SiteUrl must agree, even for text that is no valid URL.
    const SiteUrl url = SiteUrl::parse(text);
    fuzz::check(CookieList::hostOf(text) == url.host(), "the jar's host is the parse's host");
    if (!url.isValid())
        return;
    fuzz::check(!url.host().isEmpty() && url.port() > 0 && url.port() <= 65535, "a usable URL has a host and port");
    fuzz::check(url.path().startsWith(u'/'), "a usable URL has a path");
    // Parsing the URL again without its fragment must keep the host, the port and the path with
    // its query.
    const SiteUrl again = SiteUrl::parse(url.withoutFragment());
    fuzz::check(again.isValid() && again.host() == url.host() && again.port() == url.port()
                    && again.pathAndQuery() == url.pathAndQuery(),
                "the URL as sent names the same host, port and path");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    // The first field is the page that sets cookies and the second the URL they are sent to. The
    // rest holds one Set-Cookie line per line.
    const QString origin = QString::fromUtf8(in.takeField());
    const QString url = QString::fromUtf8(in.takeField());
    checkOneParse(origin);
    checkOneParse(url);
    CookieList cookies;
    for (const QString& line : in.restText().split(u'\n'))
        cookies.setCookie(line, origin);
    const SiteUrl from = SiteUrl::parse(origin);
    // With an empty origin, an empty list is looped instead, so no record is checked.
    for (const CookieRecord& record : origin.isEmpty() ? std::vector<CookieRecord>() : cookies.records()) {
        fuzz::check(from.isValid(), "a page that is no URL sets no cookie");
        fuzz::check(!record.secure || from.isHttps(), "plain http sets no Secure cookie");
        // A host-only cookie (empty domain) must belong to the canonical origin host, and a domain
        // cookie's domain must match the origin host.
        fuzz::check(record.domain.isEmpty() ? record.host == DomainName::canonical(from.host())
                                            : CookieList::domainMatches(from.host(), record.domain),
                    "a cookie belongs to the host that set it");
        fuzz::check(record.domain == DomainName::canonical(record.domain), "a domain is kept in one spelling");
        // Counts records with the same name, path, domain and host; a count above one means one
        // cookie is stored twice.
        const auto same = std::count_if(cookies.records().begin(), cookies.records().end(), [&](const CookieRecord& r) {
            return r.name == record.name && r.path == record.path && r.domain == record.domain && r.host == record.host;
        });
        fuzz::check(same == 1, "one cookie is kept once");
    }
    // However many lines arrive, the jar holds at most MaxCookies records.
    fuzz::check(cookies.records().size() <= size_t(CookieList::MaxCookies), "the jar stays bounded");
    const QString sent = cookies.getCookieString(url);
    if (!SiteUrl::parse(url).isValid())
        fuzz::check(sent.isEmpty(), "no cookies for an unusable URL");
    // The origin is asked too, with its result unchecked, so the Cookie header is built for both
    // URLs.
    cookies.getCookieString(origin);
    return 0;
}
