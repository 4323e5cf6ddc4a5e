/*
 * Finds and fills a bid's forms through the form state SiteAccess holds for the page it loaded
 * last. find must run while the item page is still that page. fill writes into the form find
 * named, and confirmation works on the page that came back after that form was posted.
 */
#include "auction/BidForm.h"

#include "auction/ChallengeHash.h"
#include "web/SiteAccess.h"

namespace velmoro::BidForm {

std::optional<Found> find(const SiteAccess& access, const QString& itemUrl)
{
    for (int number : {2, 1, 3}) {
        const QString name = access.getFormName(number);
        if (access.getInputValue(name, QStringLiteral("login")).isEmpty())
            continue;
        return Found{name, SiteAccess::resolveLocation(access.getFormAction(number), itemUrl), number};
    }
    return std::nullopt;
}

void fill(SiteAccess& access, const QString& form, Currency amount, qint16 quantity, const QString& password)
{
    access.setInputValue(form, QStringLiteral("Bid"), amount.toString());
    access.setInputValue(form, QStringLiteral("Quantity"), QString::number(quantity));
    // The password goes into "passwd" only as ChallengeHash's response to this form's own
    // ".challenge" value, so fill has to run before any other request replaces the form.
    const QString challenge = access.getInputValue(form, QStringLiteral(".challenge"));
    access.setInputValue(form, QStringLiteral("passwd"), ChallengeHash::challengeResponse(password, challenge));
}

Found confirmation(SiteAccess& access)
{
    // The form name and target are read together from form 1 of the page just received, and
    // relative actions are resolved against that page's URL.
    const Found found{access.getFormName(1), SiteAccess::resolveLocation(access.getFormAction(1), access.lastURL()), 1};
    if (!found.form.isEmpty()) {
        access.setInputValue(found.form, QStringLiteral("Partial"), QStringLiteral("1"));
        access.setInputValue(found.form, QStringLiteral("comment"), QString());
    }
    return found;
}

} // namespace velmoro::BidForm
