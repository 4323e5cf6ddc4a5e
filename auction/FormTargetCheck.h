#pragma once

#include "auction/SiteHosts.h"

#include <QString>

namespace velmoro::FormTargetCheck {

// Whether a form of the page at pageUrl may be sent to actionUrl: not from an https page to http,
// and never off the site's own domains (the bid form and the sign-in form carry the account).
// "" when it may; else the reason, for the log.
QString refusalReason(const QString& pageUrl, const QString& actionUrl, const SiteHosts& hosts);

} // namespace velmoro::FormTargetCheck
