#pragma once

#include "base/Currency.h"
#include "base/Notification.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace velmoro {

class AuctionSession;
class SiteAccess;

// Walks a bid's path as far as the confirmation page and stops there: the item page signed in, the
// fields the bid reads, the amount the method would bid against what the site takes, the bid form
// found, filled and sent once, the confirmation form found with its target allowed. Nothing is
// confirmed, so no bid is placed; what fails here would fail the bid at its moment.
class BidPathCheck
{
public:
    enum class Verdict {
        Ready, // the path holds up to the confirmation
        PageReady, // the item page holds a bid could go out from; its form was not sent
        NotNeeded, // the user leads: no bid is needed now
        Unchecked, // the site did not answer: nothing is known
        Ended,
        NotFound, // the site has no such auction
        SignedOut,
        FieldUnreadable, // detail: the fields, joined with "、"
        LimitTooLow, // detail: the least amount the site takes
        BidFormMissing,
        UnsafeTarget, // detail: why
        Refused, // the site did not answer the bid form with a confirmation; detail: its words
    };
    struct Outcome
    {
        Verdict verdict = Verdict::Unchecked;
        QString detail;
    };

    // Keywords of the verdicts as results carry them.
    static QString keyword(Verdict verdict);
    static Verdict fromKeyword(const QString& keyword);

    explicit BidPathCheck(AuctionSession& session);
    ~BidPathCheck();

    // sendForm false stops at the item page: signed in, its fields read, its bid form found.
    QCoro::Task<Outcome> check(QString auctionId,
                               Currency limit,
                               qint16 quantity,
                               QString loginId,
                               QString password,
                               QString method,
                               bool sendForm = true);

    Notification<const QString&> accessStart;
    Notification<const QString&> accessEnd;
    Notification<const QString&, const QString&> errorMessage; // auction ID, message

    // What a page says in words: tags dropped, blanks folded, cut to a line.
    static QString wordsOf(const QString& page);

private:
    QCoro::Task<Outcome>
    walk(QString loginId, QString password, QString method, Currency limit, qint16 quantity, bool sendForm);
    std::unique_ptr<SiteAccess> newAccess();
    QString answer() const;

    AuctionSession& m_session;
    std::unique_ptr<SiteAccess> m_access;
    QString m_auctionId;
};

} // namespace velmoro
