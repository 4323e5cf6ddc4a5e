/*
 * Handles the two posts of a bid against the shared SiteContext. bid checks the login against an
 * issued challenge and reads the amount and quantity under the auction's possibly renamed field
 * names. It then parks the bid as pending behind a token. confirm takes the pending bid back by
 * that token, checks permission and seller restrictions, and only then places it on the auction.
 * Every answer is an HTML page in the auction's encoding plus a short note.
 */
#include "tools/sitesim/BidService.h"

#include "tools/sitesim/BidPages.h"
#include "tools/sitesim/ItemPages.h"
#include "tools/sitesim/ResponseFactory.h"

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

BidService::BidService(SiteContext& context)
    : m_context(context)
{
}

SiteAnswer BidService::html(const Auction& auction, const QString& page, const QString& note) const
{
    return {ResponseFactory::html(page, auction.spec().encoding), note};
}

SiteAnswer BidService::missing(const QString& id) const
{
    // An unknown id answers 404 in Shift_JIS, since there is no auction to supply an encoding.
    const Viewer viewer{m_context.user, m_context.base};
    return {
        ResponseFactory::html(ItemPages::missingPage(id, PageEncoding::ShiftJis, viewer), PageEncoding::ShiftJis, 404),
        u"no auction %1"_s.arg(id)};
}

SiteAnswer BidService::bid()
{
    const FormFields& fields = m_context.fields;
    const QString id = fields.value(u"ItemID"_s);
    Auction* auction = m_context.state.house.auction(id);
    if (!auction)
        return missing(id);
    const BidPages pages(*auction, m_context.user);
    const AccountSpec* account = m_context.state.house.account(m_context.user);
    const QString challenge = fields.value(u".challenge"_s);
    SessionStore& sessions = m_context.state.sessions;
    // The challenge must have been issued. The passwd field must equal the response computed from
    // the account password and that challenge, not the plain password.
    if (!account || fields.value(u"login"_s) != account->id || !sessions.isIssued(challenge)
        || fields.value(u"passwd"_s) != SessionStore::challengeResponse(account->password, challenge))
        return html(*auction, pages.authFailed(), u"bid refused: session or challenge response"_s);
    // Consumed as soon as the login passes, so a bid refused afterwards for its amount or the
    // auction's end has still used it up.
    sessions.consumeChallenge(challenge);
    if (auction->closed())
        return html(*auction, pages.ended(), u"bid after the end"_s);

    bool amountOk = false;
    const AuctionSpec& spec = auction->spec();
    // Commas are removed first, so "1,500" reads as 1500. nameOf maps the field name so that a
    // renamed form field is still found.
    const qint64 amount = QString(fields.value(spec.nameOf(u"Bid"_s))).remove(u',').trimmed().toLongLong(&amountOk);
    const QString quantityText = fields.value(spec.nameOf(u"Quantity"_s)).trimmed();
    bool quantityOk = true;
    // An empty quantity field means 1.
    const int quantity = quantityText.isEmpty() ? 1 : quantityText.toInt(&quantityOk);
    if (!amountOk || !quantityOk)
        return html(*auction, pages.badAmount(), u"bid refused: amount or quantity not a number"_s);
    // The minimum is only checked on this first post when the spec asks for it; otherwise a low
    // amount is refused at confirmation.
    if (spec.firstFormChecksAmount && amount < auction->minimumBid())
        return html(*auction,
                    pages.tooLow(auction->minimumBid()),
                    u"bid form refused: %1 below %2"_s.arg(amount).arg(auction->minimumBid()));

    const PendingBid pending{auction->id(), account->id, amount, quantity};
    const QString token = sessions.addPendingBid(pending);
    return html(*auction,
                pages.confirmation(m_context.base, pending, token),
                u"bid %1 x%2 awaits confirmation"_s.arg(amount).arg(quantity));
}

SiteAnswer BidService::confirm()
{
    const QString id = m_context.fields.value(u"ItemID"_s);
    Auction* auction = m_context.state.house.auction(id);
    if (!auction)
        return missing(id);
    const BidPages pages(*auction, m_context.user);
    // The token from .crumb must name a pending bid for this same user and this same auction.
    const auto pending = m_context.state.sessions.takePendingBid(m_context.fields.value(u".crumb"_s));
    if (!pending || pending->user != m_context.user || pending->auctionId != auction->id())
        return html(*auction, pages.authFailed(), u"confirmation refused: unknown bid or session"_s);
    const AccountSpec* account = m_context.state.house.account(pending->user);
    if (!account || !account->mayBid)
        return html(*auction, pages.noPermission(), u"bid refused: no permission"_s);
    if (auction->spec().restrictedBidders.contains(pending->user))
        return html(*auction, pages.restrictedBySeller(), u"bid refused: restricted by the seller"_s);

    // Read before placeBid, because an accepted bid raises the minimum and the too-low page must
    // show the minimum the bid was judged against.
    const qint64 minimum = auction->minimumBid();
    // The bid is placed at the context's now, the moment of confirmation, not the time of the
    // first post.
    switch (auction->placeBid(pending->user, pending->amount, pending->quantity, m_context.now)) {
    case Auction::BidOutcome::Leading:
        return html(*auction, pages.accepted(pending->amount), u"bid accepted: %1 leads"_s.arg(pending->amount));
    case Auction::BidOutcome::Outbid:
        return html(*auction, pages.outbid(pending->amount), u"bid accepted: %1 outbid"_s.arg(pending->amount));
    case Auction::BidOutcome::TooLow:
        return html(*auction, pages.tooLow(minimum), u"bid refused: %1 below %2"_s.arg(pending->amount).arg(minimum));
    case Auction::BidOutcome::BadQuantity:
        return html(*auction, pages.badQuantity(), u"bid refused: quantity %1"_s.arg(pending->quantity));
    case Auction::BidOutcome::Ended:
        return html(*auction, pages.ended(), u"bid after the end"_s);
    }
    // Only reached if placeBid returns a value outside the enum.
    return html(*auction, pages.ended(), {});
}

} // namespace velmoro::sitesim
