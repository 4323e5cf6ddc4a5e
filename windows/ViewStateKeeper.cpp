/*
 * Restores and keeps the column widths, sort order and splitter positions of registered panels in
 * a settings file. Each keep call reads the stored entries for its key, applies those that parse
 * and that the control accepts, and warns about the rest. Each later change from a kept control
 * restarts one single-shot timer, so a burst of changes ends in one save. Save writes every kept
 * control still alive, and the destructor runs a save that is still pending.
 */
#include "ViewStateKeeper.h"

#include "common/IniFile.h"
#include "controls/PaneSplitter.h"
#include "controls/SelectListView.h"

#include <QLoggingCategory>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcViewState, "velmoro.windows.viewstate")

constexpr int SaveDelayMs = 500;
const QString WidthsSuffix = QStringLiteral("Widths");
const QString SortSuffix = QStringLiteral("Sort");
const QString SplitterSuffix = QStringLiteral("Bar");

// Every comma-separated entry must be an integer, so "120, 80" gives {120, 80} while "120,x"
// rejects the whole text.
std::optional<QList<int>> parseWidths(const QString& text)
{
    QList<int> widths;
    for (const QString& entry : text.split(u',')) {
        bool ok = false;
        const int width = entry.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        widths.append(width);
    }
    return widths;
}

QString widthsText(const QList<int>& widths)
{
    QStringList entries;
    for (int width : widths)
        entries.append(QString::number(width));
    return entries.join(u',');
}

// "3 DESC": the column and the direction, as the lists' own sort texts word it.
bool restoreSort(SelectListView& list, const QString& text)
{
    // parts.value yields an empty string past the end, so "3" or "3 DESC x" fail the size check
    // safely; "3 desc" passes because the direction is upper-cased.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    bool ok = false;
    const int column = parts.value(0).toInt(&ok);
    const QString direction = parts.value(1).toUpper();
    if (parts.size() != 2 || !ok || (direction != u"ASC" && direction != u"DESC"))
        return false;
    return list.sortBy(column, direction == u"DESC" ? Qt::DescendingOrder : Qt::AscendingOrder);
}

QString sortText(const SelectListView& list)
{
    // A negative column means unsorted, and the empty text makes save skip the sort key, leaving
    // any stored one as it is.
    if (list.sortColumn() < 0)
        return {};
    return QString::number(list.sortColumn())
        + (list.sortOrder() == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

void ignoring(const QString& key, const QString& text)
{
    qCWarning(lcViewState).noquote() << "settings entry" << key << "=" << text
                                     << "does not fit the window and is left aside; it opens as designed";
}
} // namespace

ViewStateKeeper::ViewStateKeeper(QString settingsPath, QObject* parent)
    : QObject(parent)
    , m_settingsPath(std::move(settingsPath))
{
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(SaveDelayMs);
    connect(&m_saveSoon, &QTimer::timeout, this, &ViewStateKeeper::save);
}

// Flushes a change made within the last half second, which the timer would otherwise never write.
ViewStateKeeper::~ViewStateKeeper()
{
    if (m_saveSoon.isActive())
        save();
}

QString ViewStateKeeper::read(const QString& key) const
{
    return IniFile::getIniValue(section(), key, m_settingsPath).trimmed();
}

void ViewStateKeeper::keep(SelectListView* list, const QString& key)
{
    if (m_settingsPath.isEmpty() || !list)
        return;
    // An empty entry means nothing was stored and passes without a warning.
    if (const QString text = read(key + WidthsSuffix); !text.isEmpty()) {
        const auto widths = parseWidths(text);
        if (!widths || !list->setColumnWidths(*widths))
            ignoring(key + WidthsSuffix, text);
    }
    if (const QString text = read(key + SortSuffix); !text.isEmpty() && !restoreSort(*list, text))
        ignoring(key + SortSuffix, text);
    // Connecting only after restoring keeps the restore itself from starting a save.
    m_lists.append({list, key});
    connect(list, &SelectListView::arrangementChanged, &m_saveSoon, qOverload<>(&QTimer::start));
}

void ViewStateKeeper::keep(PaneSplitter* splitter, const QString& key)
{
    if (m_settingsPath.isEmpty() || !splitter)
        return;
    if (const QString text = read(key + SplitterSuffix); !text.isEmpty()) {
        bool ok = false;
        const int pixels = text.toInt(&ok);
        if (!ok || !splitter->setStoredSize(pixels))
            ignoring(key + SplitterSuffix, text);
    }
    m_splitters.append({splitter, key});
    connect(splitter, &PaneSplitter::splitterMoved, &m_saveSoon, qOverload<>(&QTimer::start));
}

void ViewStateKeeper::save()
{
    // Stopping the timer stops a pending timeout from saving a second time after a direct call.
    m_saveSoon.stop();
    const auto write = [this](const QString& key, const QString& value) {
        // Only changed values are written, compared against the trimmed stored text.
        if (read(key) != value && !IniFile::setIniValue(section(), key, value, m_settingsPath))
            qCWarning(lcViewState).noquote() << "the settings file could not be written:" << key;
    };
    for (const KeptList& kept : std::as_const(m_lists)) {
        // The QPointer is null once its list is destroyed, so gone controls are skipped.
        if (!kept.list)
            continue;
        write(kept.key + WidthsSuffix, widthsText(kept.list->columnWidths()));
        if (const QString sort = sortText(*kept.list); !sort.isEmpty())
            write(kept.key + SortSuffix, sort);
    }
    for (const KeptSplitter& kept : std::as_const(m_splitters)) {
        if (kept.splitter)
            write(kept.key + SplitterSuffix, QString::number(kept.splitter->storedSize()));
    }
}

} // namespace velmoro
