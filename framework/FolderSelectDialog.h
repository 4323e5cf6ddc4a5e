#pragma once

#include <QString>

class QWidget;

namespace velmoro {

// The folder browser.
class FolderSelectDialog
{
public:
    static constexpr int DesktopRoot = 0;
    // Rooted at the desktop with the initial folder selected.
    static constexpr int SelectInitialFolder = 18;

    // The chosen folder, or "" when cancelled. Selector 18 with an initial folder starts there; any other
    // selector starts at the desktop.
    static QString browseForFolder(QWidget* owner, int rootSelector, const QString& initialFolder, bool fileSystemOnly);
};

} // namespace velmoro
