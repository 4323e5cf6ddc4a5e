/*
 * Builds the words of desktop notices for auction events and sign-in failures, and keeps the state
 * that lets each be told once. bidAnswered records every answer of the bid queue in m_lastAnswer,
 * which endedWithoutBid later reads to say why an auction ended without its bid. m_limitTold is
 * shared by bidAnswered, stepPassedLimit and endedWithoutBid, so a passed limit is told once and
 * not told again when the auction ends. forget clears both for one auction, and signedIn lets the
 * next sign-in failure be told.
 */
#include "DesktopNotices.h"

#include "auction/BidTexts.h"
#include "keywords/MainKeywords.h"

namespace velmoro {

QString DesktopNotices::bodyOf(const QString& auctionId, const QString& title, const QString& reason)
{
    // For id "x1", title "Lamp" and reason "r" the body is "x1 Lamp" on one line and "r" on the
    // next; an empty title leaves only the id.
    QString body = title.isEmpty() ? auctionId : auctionId + u' ' + title;
    if (!reason.isEmpty())
        body += u'\n' + reason;
    return body;
}

DesktopNotice DesktopNotices::won(const QString& auctionId, const QString& title)
{
    return {u"落札しました"_qs, bodyOf(auctionId, title), false};
}

bool DesktopNotices::bidWentIn(const QString& answer)
{
    return answer == BidTexts::Accepted || answer == BidTexts::NotHighest || answer == BidTexts::StepAlreadyHighest;
}

std::optional<DesktopNotice> DesktopNotices::bidAnswered(const QString& auctionId,
                                                         const QString& title,
                                                         const QString& method,
                                                         const QString& answer)
{
    m_lastAnswer.insert(auctionId, answer);
    // Every answer is recorded above, but only a stepwise bid whose answer says the next step or
    // the price passes the limit is told now.
    if (method != BidMethods::Stepwise || (answer != BidTexts::StepNextOver && answer != BidTexts::StepPriceOver))
        return std::nullopt;
    if (m_limitTold.contains(auctionId))
        return std::nullopt;
    m_limitTold.insert(auctionId);
    return DesktopNotice{u"じわじわ入札: 上限を超えました"_qs, bodyOf(auctionId, title, answer), false};
}

std::optional<DesktopNotice> DesktopNotices::stepPassedLimit(const QString& auctionId, const QString& title)
{
    if (m_limitTold.contains(auctionId))
        return std::nullopt;
    m_limitTold.insert(auctionId);
    return DesktopNotice{u"じわじわ入札: 上限を超えました"_qs,
                         bodyOf(auctionId, title, u"現在の価格が設定価格を越えました。"_qs),
                         false};
}

std::optional<DesktopNotice> DesktopNotices::endedWithoutBid(const QString& auctionId,
                                                             const QString& title,
                                                             const QString& loggedReason,
                                                             bool bidHandedOver)
{
    QString reason = loggedReason;
    if (reason.isEmpty()) {
        // The bid queue had it: what it answered last says whether it went in.
        const auto answer = m_lastAnswer.constFind(auctionId);
        // Nothing is told when no bid was handed over, when no answer was kept, or when the last
        // answer shows the bid went in.
        if (!bidHandedOver || answer == m_lastAnswer.cend() || bidWentIn(*answer))
            return std::nullopt;
        // Told already as the limit passed.
        if (m_limitTold.contains(auctionId))
            return std::nullopt;
        reason = *answer;
    }
    // The kept answer is cleared, so another call for the same auction with no logged reason tells
    // nothing.
    m_lastAnswer.remove(auctionId);
    return DesktopNotice{u"入札されずに終了しました"_qs, bodyOf(auctionId, title, reason), true};
}

void DesktopNotices::forget(const QString& auctionId)
{
    m_lastAnswer.remove(auctionId);
    m_limitTold.remove(auctionId);
}

std::optional<DesktopNotice> DesktopNotices::signInFailed(const QString& loginId, const QString& reason)
{
    if (m_signInFailureTold)
        return std::nullopt;
    m_signInFailureTold = true;
    // The login id, when there is one, goes on a line above the reason.
    return DesktopNotice{u"ログインできません"_qs, loginId.isEmpty() ? reason : loginId + u'\n' + reason, true};
}

} // namespace velmoro
