#pragma once

#include <QString>

namespace velmoro {

// The "ユーザー登録" area: its window's entries and what the user is told about them.
namespace AccountKeys {
inline const QString Register = QStringLiteral("CHユーザー登録"); // the store button's check
} // namespace AccountKeys

namespace AccountTexts {
inline const QString LoginIdMissing = QStringLiteral("Yahoo LoginID が未入力です。");
inline const QString PasswordMissing = QStringLiteral("Password が未入力です。");
} // namespace AccountTexts

} // namespace velmoro
