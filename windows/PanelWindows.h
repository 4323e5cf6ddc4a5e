#pragma once

namespace velmoro {

class IFAllocator;

// The panel windows the program builds: the main panel, the log, the grouping window and the account
// dialog, each under its interface keyword ("メインパネル", "ログ", "グルーピング", "ユーザー登録").
namespace PanelWindows {

void Register(IFAllocator& windows);

} // namespace PanelWindows
} // namespace velmoro
