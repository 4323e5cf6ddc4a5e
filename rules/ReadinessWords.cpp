/*
 * Turns a bid-path verdict into the three texts the user sees (column text, reason, advice), and
 * works out a verdict from a fetched item page alone. of() maps each verdict through a switch and
 * fills the reason and advice only where something blocks a bid. fromFetch() decides in a fixed
 * order: missing page, empty page, ended auction, unreadable needed fields, then a limit below the
 * site's least bid. noLimit, signInFailed and siteChange give fixed texts for cases that have no
 * verdict.
 */
#include "ReadinessWords.h"

#include "auction/BidDecision.h"

namespace velmoro::ReadinessWords {

namespace {
using V = BidPathCheck::Verdict;

// Shared advice for verdicts where the page itself cannot be bid on; Refused puts its own clause
// in front of it.
const QString ByHand = QStringLiteral("ブラウザパネルで商品ページを確かめ、必要なら手動で入札してください。");

// The fields a bid reads from the item page; the title is only shown.
const QStringList NeededFields{QStringLiteral("現在の価格"), QStringLiteral("終了日時"), QStringLiteral("入札単位")};

// Wraps a non-empty detail in full-width brackets and gives nothing for an empty one, so Unchecked
// with no detail shows just 未確認, not empty brackets.
QString inBrackets(const QString& detail)
{
    return detail.isEmpty() ? QString() : QStringLiteral("（") + detail + QStringLiteral("）");
}
} // namespace

Words of(const BidPathCheck::Outcome& outcome)
{
    const QString& detail = outcome.detail;
    switch (outcome.verdict) {
    case V::Ready:
    case V::PageReady:
        return {Ready, {}, {}};
    case V::NotNeeded:
        return {QStringLiteral("準備OK（最高額入札者）"), {}, {}};
    case V::Unchecked:
        return {QStringLiteral("未確認") + inBrackets(detail), {}, {}};
    // An ended auction gives all three texts empty.
    case V::Ended:
        return {QString(), {}, {}};
    case V::NotFound:
        return {QStringLiteral("オークションなし"),
                QStringLiteral("このオークションはサイトに見つかりません。"),
                QStringLiteral("オークションIDを確かめてください。")};
    case V::SignedOut:
        return {QStringLiteral("ログイン切れ"),
                QStringLiteral("ヤフオクのログインが切れていて入札できません。"),
                QStringLiteral("「再ログイン」を押してください。")};
    case V::FieldUnreadable:
        return {
            QStringLiteral("読めない項目: ") + detail,
            QStringLiteral("商品ページから「%1」が読めません。サイトのページが変わった可能性があります。").arg(detail),
            ByHand};
    case V::LimitTooLow: {
        // detail holds the least bid as text, from least.toString() in fromFetch; a detail that
        // does not parse falls back to a default Currency before formatting.
        const QString least = AuctionRules::formatYen(Currency::parse(detail).value_or(Currency()));
        return {QStringLiteral("設定価格不足（最低%1円）").arg(least),
                QStringLiteral("設定価格がサイトの受け付ける最低額 %1円 より低いため、入札できません。").arg(least),
                QStringLiteral("設定価格を上げてください。")};
    }
    case V::BidFormMissing:
        return {QStringLiteral("入札フォームなし"),
                QStringLiteral("商品ページに入札フォームが見つかりません") + inBrackets(detail) + u'。',
                ByHand};
    case V::UnsafeTarget:
        return {QStringLiteral("送信先が安全でない"),
                QStringLiteral("入札フォームの送信先が安全ではありません") + inBrackets(detail) + u'。',
                ByHand};
    case V::Refused:
        return {QStringLiteral("サイトが拒否"),
                QStringLiteral("サイトが入札フォームを受け付けませんでした: 「%1」").arg(detail),
                QStringLiteral("設定価格と数量を確かめるか、") + ByHand};
    }
    // Reached only for a verdict the switch does not list, giving three empty texts.
    return {};
}

Words noLimit()
{
    return {NoLimit,
            QStringLiteral("設定価格が0のため、このオークションには入札しません。"),
            QStringLiteral("入札するには設定価格を入れて登録し直してください。")};
}

Words signInFailed()
{
    return {QStringLiteral("ログイン失敗"),
            QStringLiteral("ログインに失敗しているため、1時間以内に迫った入札ができません。"),
            QStringLiteral("アカウントの設定を確かめて「再ログイン」を押してください。")};
}

QString siteChange(const QString& pageType, const QString& marker)
{
    return QStringLiteral("%1の「%2」が読めません").arg(pageType, marker);
}

std::optional<BidPathCheck::Outcome>
fromFetch(const AuctionRules::LatestInfo& info, bool everRead, Currency limit, const QString& loginId)
{
    // 404 and 410 are checked before anything else, so a page the site has dropped is never
    // reported as unreadable fields.
    if (info.pageStatus == 404 || info.pageStatus == 410)
        return BidPathCheck::Outcome{V::NotFound, {}};
    // Status 0: no page came back, so the page says nothing.
    if (info.pageStatus == 0)
        return std::nullopt;
    const QStringList& missing = info.missingFields;
    // Title, price and end all missing together counts as a page that read nothing.
    const bool nothingRead
        = missing.contains(u"品名") && missing.contains(u"現在の価格") && missing.contains(u"終了日時");
    // Such a page for an auction never read before counts as unknown. After an earlier good read
    // it falls through and reports unreadable fields instead: missing price and end give the
    // detail 現在の価格、終了日時.
    if (nothingRead && !everRead)
        return BidPathCheck::Outcome{V::NotFound, {}};
    // A page that was read and has no time left means the auction ended; for a page that read
    // nothing, the zero is not trusted.
    if (!nothingRead && info.remainingSeconds == 0)
        return std::nullopt;
    QStringList unreadable;
    for (const QString& field : NeededFields) {
        if (missing.contains(field))
            unreadable << field;
    }
    if (!unreadable.isEmpty())
        return BidPathCheck::Outcome{V::FieldUnreadable, unreadable.join(u"、")};
    // The least-bid check runs only for a positive limit, and only when loginId is not already the
    // bidder according to isOwnBidder.
    if (limit > Currency() && !AuctionRules::isOwnBidder(info.bidders, loginId)) {
        const Currency least = BidDecision::leastBid(info.price, info.bidUnit, info.bidders);
        // For example, a limit of 900 against a least bid of 1000 gives LimitTooLow, with the
        // least bid's toString as the detail.
        if (limit < least)
            return BidPathCheck::Outcome{V::LimitTooLow, least.toString()};
    }
    return BidPathCheck::Outcome{V::Ready, {}};
}

} // namespace velmoro::ReadinessWords
