/*
 * Supplies the two factories the core is built with: logic() passes on the logic table that
 * ProgramLogics builds, and interfaces() fills a window factory with the queue windows, the panel
 * windows, the browser window and the main window. Every creator captures the program context by
 * reference, so that context must outlive the factory.
 */
#include "ProgramFactories.h"

#include "browser/BrowserWindow.h"
#include "engine/ProgramContext.h"
#include "engine/ProgramLogics.h"
#include "framework/LogicAllocator.h"
#include "framework/WindowFactory.h"
#include "keywords/Areas.h"
#include "windows/MainWindow.h"
#include "windows/PanelWindows.h"

#include <QApplication>

namespace velmoro::ProgramFactories {

std::shared_ptr<LogicAllocator> logic(ProgramContext& program)
{
    return ProgramLogics::all(program);
}

std::shared_ptr<WindowFactory> interfaces(ProgramContext& program)
{
    auto windows = std::make_shared<WindowFactory>();
    ProgramLogics::registerQueueWindows(*windows, program);
    PanelWindows::addTo(*windows, program.settingsPath);
    windows->add(BrowserWindow::keyword(), [&program] { return std::make_unique<BrowserWindow>(program.session); });
    windows->add(Areas::Main, [&program] {
        // The countdown is read through a function, so the window gets the context's current value
        // each time it asks, not a copy taken when the window is built.
        auto window
            = std::make_unique<MainWindow>([&program] { return program.countdownSeconds; }, program.settingsPath);
        // Only a confirmed exit unloads the main window: the program ends with it.
        QObject::connect(window.get(), &QObject::destroyed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return window;
    });
    return windows;
}

} // namespace velmoro::ProgramFactories
