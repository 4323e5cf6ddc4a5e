#pragma once

#include "engine/desktop/DesktopNotifier.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace velmoro {

// Which events of the run the desktop is told of, and in what words: a win, a "じわじわ" auction whose
// next step would pass the limit, an auction that ended without the bid it was registered for, and a
// sign-in that failed. It remembers what it has told, so that each is told once: once per
// registration for an auction, once per failure until a sign-in succeeds.
class DesktopNotices
{
public:
    static DesktopNotice won(const QString& auctionId, const QString& title);

    // A bid's answer, kept to tell why an auction ended without its bid. For "じわじわ" an answer that
    // the next step passes the limit is told at once.
    std::optional<DesktopNotice>
    bidAnswered(const QString& auctionId, const QString& title, const QString& method, const QString& answer);
    // A running "じわじわ" auction whose price went past the limit (state "価格オーバー").
    std::optional<DesktopNotice> stepPassedLimit(const QString& auctionId, const QString& title);
    // An auction meant to be bid on found ended, not won. loggedReason: why no bid was handed over, as
    // the log gave it ("" when one was); bidHandedOver: the bid queue had its bid.
    std::optional<DesktopNotice>
    endedWithoutBid(const QString& auctionId, const QString& title, const QString& loggedReason, bool bidHandedOver);
    // Registered again, changed or removed: its events are told anew.
    void forget(const QString& auctionId);

    std::optional<DesktopNotice> signInFailed(const QString& loginId, const QString& reason);
    void signedIn() { m_signInFailureTold = false; }

    // Answers of the bid queue with which the bid went in (or was not needed).
    static bool bidWentIn(const QString& answer);

private:
    static QString bodyOf(const QString& auctionId, const QString& title, const QString& reason = {});

    QHash<QString, QString> m_lastAnswer;
    QSet<QString> m_limitTold;
    bool m_signInFailureTold = false;
};

} // namespace velmoro
