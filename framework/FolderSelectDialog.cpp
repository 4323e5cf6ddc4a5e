/*
 * Returns a folder path, taken either from a preset answer or from Qt's folder dialog. The dialog
 * starts at a given folder, the desktop or the home folder.
 */
#include "FolderSelectDialog.h"

#include "shared/ModalAnswers.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace velmoro {

QString
FolderSelectDialog::browseForFolder(QWidget* owner, int rootSelector, const QString& initialFolder, bool fileSystemOnly)
{
    const QString title = QStringLiteral("フォルダを選択してください");
    // Starts at the desktop when it exists, and otherwise at the home folder.
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QDir(start).exists())
        start = QDir::homePath();
    // The initial folder replaces that start only for SelectInitialFolder, and it is not checked
    // for existence.
    if (rootSelector == SelectInitialFolder && !initialFolder.isEmpty())
        start = initialFolder;
    // A preset answer is returned as it is, and no dialog is shown.
    if (const auto preset = ModalAnswers::preset({ModalRequest::Kind::SelectFolder, title, start, {}}))
        return *preset;
    // Qt's folder dialog only offers file-system folders, so fileSystemOnly holds either way.
    Q_UNUSED(fileSystemOnly);
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

} // namespace velmoro
