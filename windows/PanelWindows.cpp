#include "PanelWindows.h"

#include "framework/WindowFactory.h"
#include "windows/AccountWindow.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"
#include "windows/MainPanelWindow.h"

namespace velmoro::PanelWindows {

void Register(WindowFactory& windows, const QString& settingsPath)
{
    windows.Register(MainPanelWindow::Keyword(),
                     [settingsPath] { return std::make_unique<MainPanelWindow>(settingsPath); });
    windows.Register(LogWindow::Keyword(), [] { return std::make_unique<LogWindow>(); });
    windows.Register(GroupingWindow::Keyword(),
                     [settingsPath] { return std::make_unique<GroupingWindow>(settingsPath); });
    windows.Register(AccountWindow::Keyword(), [] { return std::make_unique<AccountWindow>(); });
}

} // namespace velmoro::PanelWindows
