#include "PanelWindows.h"

#include "framework/IFAllocator.h"
#include "windows/AccountWindow.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"
#include "windows/MainPanelWindow.h"

namespace velmoro::PanelWindows {

void Register(IFAllocator& windows)
{
    windows.Register(MainPanelWindow::Keyword(), [] { return std::make_unique<MainPanelWindow>(); });
    windows.Register(LogWindow::Keyword(), [] { return std::make_unique<LogWindow>(); });
    windows.Register(GroupingWindow::Keyword(), [] { return std::make_unique<GroupingWindow>(); });
    windows.Register(AccountWindow::Keyword(), [] { return std::make_unique<AccountWindow>(); });
}

} // namespace velmoro::PanelWindows
