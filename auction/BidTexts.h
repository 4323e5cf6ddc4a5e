#pragma once

#include <QString>

namespace velmoro::BidTexts {

// Result texts of a bid, exactly as the log and the main logic expect them.
inline const QString PageFetchGaveUp = QStringLiteral("入札ページ取得失敗(リトライを断念しました)");
inline const QString NotLoggedIn = QStringLiteral("ログインされていませんので、入札できません。");
inline const QString OneShotPriceOver = QStringLiteral("<一発入札>現在の価格が設定価格を越えています。");
inline const QString StepAlreadyHighest
    = QStringLiteral("<じわじわ入札>現在の最高額入札者は、あなたです。入札の必要がありません。");
inline const QString StepNextOver = QStringLiteral("<じわじわ入札>現在の価格 + 入札単位が設定価格を越えました。");
inline const QString StepPriceOver = QStringLiteral("<じわじわ入札>現在の価格が設定価格を越えています。");
inline const QString StepPriceUnreadable
    = QStringLiteral("<じわじわ入札>現在の価格または入札単位が読み取れないため、入札しませんでした。");
inline const QString Ended = QStringLiteral("終了後入札: このオークションは既に終了しています。 ");
inline const QString Restricted = QStringLiteral("入札者制限: 入札の権限がありません。 ");
inline const QString Accepted = QStringLiteral("入札完了");
inline const QString NotHighest = QStringLiteral("あなたの入札は、最高額入札ではありません。");
inline const QString BidGaveUp = QStringLiteral("入札失敗(リトライを断念しました)");
// A sign-in was under way when the bid began: it waited for the new session, or went on with the
// current one because waiting would have missed its moment.
inline const QString AfterSignIn = QStringLiteral("ログインの終了を待って入札します");
inline const QString DuringSignIn
    = QStringLiteral("ログイン中ですが、入札時刻に間に合わせるため現在のセッションで入札します");
// The confirmation left but its answer never came: the site may have taken the bid, so it is not sent
// again; the item page tells what became of it.
inline const QString OutcomeUnknown = QStringLiteral(
    "入札結果不明(確認の返事が届きませんでした。二重入札を避けるため再送せず、商品ページで確かめます)");
inline const QString OutcomeStillUnknown
    = QStringLiteral("入札結果不明(返事も商品ページも得られませんでした。オークションのページで確かめてください)");
// The page's form would have gone to http from https, or off the site; the log says which.
inline const QString UnsafeTarget = QStringLiteral("入札中止(入札フォームの送信先が安全ではありません)");

constexpr int Retries = 3;

inline QString pageRetry(int attempt)
{
    return QStringLiteral("入札ページ取得リトライ(%1/%2)").arg(attempt).arg(Retries);
}

inline QString bidRetry(int attempt)
{
    return QStringLiteral("入札リトライ(%1/%2)").arg(attempt).arg(Retries);
}

} // namespace velmoro::BidTexts
