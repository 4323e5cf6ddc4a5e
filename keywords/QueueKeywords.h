#pragma once

#include <QString>

namespace velmoro {

// The hidden fetch, bid and check queues: requests pushed to their windows, the windows' news to their
// logics, and the results handed to "Main".
namespace QueueKeys {
inline const QString FetchPush = QStringLiteral("ヤフオク情報Push");
inline const QString BidPush = QStringLiteral("ヤフオク入札Push");
inline const QString FetchDone = QStringLiteral("MSGヤフオク情報取得");
inline const QString BidDone = QStringLiteral("MSGヤフオク入札");
inline const QString TargetAuction = QStringLiteral("対象オークションID");
inline const QString TargetError = QStringLiteral("対象ErrorMessage");
inline const QString AccessStart = QStringLiteral("AccessStart");
inline const QString AccessEnd = QStringLiteral("AccessEnd");
inline const QString ErrorMessage = QStringLiteral("ErrorMessage");
inline const QString LatestInfo = QStringLiteral("Get最新情報");
inline const QString BidResult = QStringLiteral("Get入札結果");
// The checks of the bid path: requested as a bid is (six lines), answered with the ID, the verdict's
// keyword and its detail.
inline const QString CheckPush = QStringLiteral("ヤフオク入札確認Push");
// A check that stops at the item page: its bid form is not sent.
inline const QString CheckPagePush = QStringLiteral("ヤフオク入札確認ページPush");
inline const QString CheckDone = QStringLiteral("MSGヤフオク入札確認");
inline const QString CheckResult = QStringLiteral("Get入札確認");
} // namespace QueueKeys

} // namespace velmoro
