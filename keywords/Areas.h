#pragma once

#include <QString>

namespace velmoro {

// The area keywords: each names one logic and the window of the same interface keyword.
namespace Areas {
inline const QString Main = QStringLiteral("Main");
inline const QString MainPanel = QStringLiteral("メインパネル");
inline const QString Log = QStringLiteral("ログ");
inline const QString Grouping = QStringLiteral("グルーピング");
inline const QString Account = QStringLiteral("ユーザー登録");
inline const QString Browser = QStringLiteral("Bidブラウザ");
inline const QString FetchQueue = QStringLiteral("ヤフオク情報キュー");
inline const QString BidQueue = QStringLiteral("ヤフオク入札キュー");
inline const QString BidCheckQueue = QStringLiteral("ヤフオク入札確認キュー");
} // namespace Areas

// The messages every area's logic and window answer.
namespace AreaMessages {
inline const QString Start = QStringLiteral("開始");
inline const QString Cancel = QStringLiteral("CANCEL");
} // namespace AreaMessages

} // namespace velmoro
