/*
 * Registers one factory per panel window with the window factory, under each window's own keyword.
 * The main panel and grouping factories keep their own copy of the settings path, so each window
 * built later receives it.
 */
#include "PanelWindows.h"

#include "framework/WindowFactory.h"
#include "windows/AccountWindow.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"
#include "windows/MainPanelWindow.h"

namespace velmoro::PanelWindows {

void addTo(WindowFactory& windows, const QString& settingsPath)
{
    windows.add(MainPanelWindow::keyword(), [settingsPath] { return std::make_unique<MainPanelWindow>(settingsPath); });
    windows.add(LogWindow::keyword(), [] { return std::make_unique<LogWindow>(); });
    windows.add(GroupingWindow::keyword(), [settingsPath] { return std::make_unique<GroupingWindow>(settingsPath); });
    windows.add(AccountWindow::keyword(), [] { return std::make_unique<AccountWindow>(); });
}

} // namespace velmoro::PanelWindows
