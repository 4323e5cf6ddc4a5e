#pragma once

#include "tools/sitesim/SiteContext.h"

namespace velmoro::sitesim {

// Sends a site request to the page that answers it. A request to a known host reaches only that host's
// paths; one to any other name (such as 127.0.0.1) is routed by its path alone.
class SiteRouter
{
public:
    explicit SiteRouter(SiteState& state);

    SiteAnswer route(const HttpRequest& request, HostRole role, const QDateTime& now);
    // Query and body fields, decoded in the character set of the page whose form sent them.
    FormFields fields(const HttpRequest& request) const;

private:
    using Handler = SiteAnswer (SiteRouter::*)(SiteContext&);
    struct Route
    {
        HostRole role;
        const char* path;
        bool prefix;
        bool allowPost;
        Handler handler;
    };
    static const Route* findRoute(const QByteArray& path, HostRole role, bool* otherHost);

    SiteAnswer top(SiteContext& context);
    SiteAnswer watchList(SiteContext& context);
    SiteAnswer item(SiteContext& context);
    SiteAnswer history(SiteContext& context);
    SiteAnswer remaining(SiteContext& context);
    SiteAnswer userPage(SiteContext& context);
    SiteAnswer login(SiteContext& context);
    SiteAnswer reconfirm(SiteContext& context);
    SiteAnswer bid(SiteContext& context);
    SiteAnswer confirm(SiteContext& context);
    SiteAnswer serverList(SiteContext& context);
    SiteAnswer updateInfo(SiteContext& context);
    SiteAnswer updateSignature(SiteContext& context);
    SiteAnswer updateFile(SiteContext& context);

    QString auctionIdOf(const HttpRequest& request, const FormFields& fields) const;

    SiteState& m_state;
};

} // namespace velmoro::sitesim
