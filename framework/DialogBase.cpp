/*
 * Runs the save, open and page set-up dialogs for a window. Each one first asks ModalAnswers for a
 * preset answer and shows the real Qt dialog only when none comes. The file filter arrives as
 * pipe-separated description and pattern pairs and is rewritten into Qt's form. Each file dialog
 * stores its keyword and chosen path in members and then emits its signal, so a listener connected
 * beforehand reads the result through the getters during that emission.
 */
#include "DialogBase.h"

#include "shared/ModalAnswers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>

namespace velmoro {

namespace {
const QString AllFiles = QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*");

// The preset request's text is the Qt filter, followed by a space and the start path when there is
// one.
QString describe(const QString& filter, const QString& initialPath)
{
    return initialPath.isEmpty() ? filter : filter + u' ' + initialPath;
}
} // namespace

DialogBase::DialogBase(QWidget* owner)
    : m_owner(owner)
{
}

QString DialogBase::toQtFilter(const QString& filter)
{
    // An empty filter falls back to AllFiles. The text is split on '|' into alternating
    // description and pattern parts.
    const QStringList parts = (filter.isEmpty() ? AllFiles : filter).split(u'|');
    QStringList qtFilters;
    // Steps over whole pairs, so a trailing description without a pattern is dropped. Example:
    // "Text|*.txt;*.log|Odd" splits into three parts, makes one pair and yields "Text (*.txt
    // *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Qt reads the patterns from a trailing parenthesis; one already in the description would be read
        // instead of the real patterns.
        const qsizetype open = description.lastIndexOf(u'(');
        // The check open > 0 keeps a description that starts with '('. Example: "Text (*.txt)"
        // becomes "Text".
        if (open > 0 && description.endsWith(u')'))
            description = description.left(open).trimmed();
        // Semicolon-separated patterns become space-separated. Empty patterns from doubled or
        // trailing semicolons vanish.
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        qtFilters << description + QStringLiteral(" (") + patterns + u')';
    }
    return qtFilters.join(QStringLiteral(";;"));
}

QString DialogBase::startPath(const QString& initialPath)
{
    QString path = initialPath;
    // Trailing slashes or backslashes are chopped, but a lone "/" or "\" is kept. Example:
    // "C:/data//" becomes "C:/data".
    while (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/')))
        path.chop(1);
    return path;
}

void DialogBase::fileSaveMsg(const QString& keyword, const QString& filter, const QString& initialPath)
{
    const QString title = QStringLiteral("ファイル名を付けて保存");
    const QString start = startPath(initialPath);
    QString chosen;
    if (const auto preset
        = ModalAnswers::preset({ModalRequest::Kind::SaveFile, title, describe(toQtFilter(filter), start), {}}))
        chosen = *preset;
    else
        chosen = QFileDialog::getSaveFileName(m_owner, title, start, toQtFilter(filter));
    // Stored even on cancel, when chosen is "".
    m_saveKeyword = keyword;
    m_savePath = chosen;
    // Results must be read through the getters by a slot connected before this call, during this
    // emission.
    Q_EMIT saveFormUnloaded();
}

void DialogBase::fileLoadMsg(const QString& keyword, const QString& filter, const QString& initialPath)
{
    const QString title = QStringLiteral("開く");
    const QString start = startPath(initialPath);
    QString chosen;
    if (const auto preset
        = ModalAnswers::preset({ModalRequest::Kind::OpenFile, title, describe(toQtFilter(filter), start), {}}))
        chosen = *preset;
    else
        chosen = QFileDialog::getOpenFileName(m_owner, title, start, toQtFilter(filter));
    // A preset or dialog answer that is not an existing file, such as a folder, becomes "", the
    // same as a cancel.
    if (!chosen.isEmpty() && !QFileInfo(chosen).isFile())
        chosen.clear();
    m_openKeyword = keyword;
    m_openPath = chosen;
    Q_EMIT loadFormUnloaded();
}

void DialogBase::printerSetting()
{
    const QString title = QStringLiteral("ﾍﾟｰｼﾞ設定");
    // Any preset answer counts as the dialog being done, and nothing is shown.
    if (ModalAnswers::preset({ModalRequest::Kind::PageSetup, title, {}, {}}))
        return;
    QPrinter printer;
    QPageSetupDialog dialog(&printer, m_owner);
    dialog.setWindowTitle(title);
    dialog.exec();
}

} // namespace velmoro
