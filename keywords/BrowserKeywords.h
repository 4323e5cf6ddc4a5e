#pragma once

#include <QString>

namespace velmoro {

// The "Bidブラウザ" area: the address to show and the request to show it again.
namespace BrowserKeys {
inline const QString AccessUrl = QStringLiteral("AccessURL");
inline const QString Refresh = QStringLiteral("MSGAccessURLRefresh");
} // namespace BrowserKeys

} // namespace velmoro
