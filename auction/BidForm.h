#pragma once

#include "base/Currency.h"

#include <QString>

#include <optional>

namespace velmoro {

class SiteAccess;

// The forms a bid sends, found on its pages as the bidder finds them: the item page's bid form and the
// confirmation page's form. The bid and the check of its path read the pages alike.
namespace BidForm {

struct Found
{
    QString form;
    QString target; // absolute
    int number = 0; // the form's place on its page, from 1
};

// Forms 2, 1 and 3 of the item page in turn: the first whose "login" is not empty; nullopt when none is.
std::optional<Found> find(const SiteAccess& access, const QString& itemUrl);
// "Bid", "Quantity" and the challenge response in "passwd".
void fill(SiteAccess& access, const QString& form, Currency amount, qint16 quantity, const QString& password);

// The confirmation page's first form with "Partial" and "comment" set; its form name is empty when the
// page has no form.
Found confirmation(SiteAccess& access);

} // namespace BidForm
} // namespace velmoro
