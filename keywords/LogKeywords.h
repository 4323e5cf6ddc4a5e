#pragma once

#include <QString>

namespace velmoro {

// The "ログ" area's data: one log line for the log window.
namespace LogKeys {
inline const QString Line = QStringLiteral("ログ");
} // namespace LogKeys

} // namespace velmoro
