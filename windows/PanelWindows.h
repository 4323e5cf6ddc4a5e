#pragma once

#include <QString>

namespace velmoro {

class WindowFactory;

// The panel windows the program builds: the main panel, the log, the grouping window and the account
// dialog, each under its interface keyword ("メインパネル", "ログ", "グルーピング", "ユーザー登録").
namespace PanelWindows {

// settingsPath: where the panels keep what the user arranged in them ("": nothing is kept).
void addTo(WindowFactory& windows, const QString& settingsPath = {});

} // namespace PanelWindows
} // namespace velmoro
