#pragma once

#include <QString>

namespace velmoro {

// The hidden fetch and bid queues: requests pushed to their windows, the windows' news to their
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
} // namespace QueueKeys

} // namespace velmoro
