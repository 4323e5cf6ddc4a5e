#pragma once

#include "tools/sitesim/FormFields.h"
#include "tools/sitesim/HttpRequest.h"
#include "tools/sitesim/HttpResponse.h"
#include "tools/sitesim/SiteState.h"

namespace velmoro::sitesim {

// One site request with what every page handler needs to know about it.
struct SiteContext
{
    const HttpRequest& http;
    SiteState& state;
    QDateTime now;
    FormFields fields;
    // "http://" + the host (and port) the client used, for links and form actions.
    QString base;
    // The signed-in user by the session cookies; empty for a guest.
    QString user;
};

// A handler's answer and a short note for the request record.
struct SiteAnswer
{
    HttpResponse response;
    QString note;
};

} // namespace velmoro::sitesim
