/*
 * Presents a rowset list store as a flat table whose cells are read from the store only when the
 * view asks for them. The column set, the field entries and the tick setting are plain
 * configuration; resolveFields turns each entry into a store field position and caches the row
 * count, and it runs only inside a model reset (setColumns or refill). fieldChanged maps a changed
 * store field back to the columns that show it. An optional tick box in column 0 reads and writes
 * one store field as an integer and reports user ticks through tickChanged.
 */
#include "ListStoreModel.h"

#include "liststore/RowsetDocument.h"

#include <QLoggingCategory>

namespace velmoro {

Q_LOGGING_CATEGORY(lcListModel, "velmoro.controls.list")

ListStoreModel::ListStoreModel(RowsetDocument& store, QObject* parent)
    : QAbstractTableModel(parent)
    , m_store(store)
{
}

void ListStoreModel::setColumns(const QVector<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    resolveFields();
    endResetModel();
}

// Only records the setting: m_tickField is resolved at the next setColumns or refill, so until
// then data and setData keep using the previous position.
void ListStoreModel::setTickField(bool enabled, const QString& entry)
{
    m_ticks = enabled;
    m_tickEntry = entry;
}

int ListStoreModel::resolveField(const QString& entry) const
{
    bool numeric = false;
    // A number that overflows a short, such as "70000", is not numeric here and is looked up as a
    // field name instead; the name lookup compares the untrimmed entry.
    const int position = entry.trimmed().toShort(&numeric);
    const int fields = m_store.fieldCount();
    if (numeric) {
        if (fields == 0 || position < 0)
            return -1;
        // Positions past the end clamp to the last field: with 4 fields, "9" gives 3 and "-1"
        // gives -1.
        return std::min(position, fields - 1);
    }
    for (int i = 0; i < fields; ++i) {
        if (m_store.getFieldName(i) == entry)
            return i;
    }
    return -1;
}

void ListStoreModel::resolveFields()
{
    // Resizes to one slot per column, all -1; columns without a matching entry stay -1 and show
    // empty text.
    m_columnFields.fill(-1, m_columns.size());
    for (int c = 0; c < m_columns.size() && c < m_fieldEntries.size(); ++c)
        m_columnFields[c] = resolveField(m_fieldEntries.at(c));
    m_tickField = m_ticks ? resolveField(m_tickEntry) : -1;
    // The count is cached so the rows the view sees change only inside a reset; rows the store
    // gains later appear after the next refill.
    m_rows = m_store.listCount();
}

void ListStoreModel::refill()
{
    beginResetModel();
    resolveFields();
    endResetModel();
}

void ListStoreModel::fieldChanged(int row, int fieldPosition)
{
    // Rows beyond the cached count are not known to the view, so no signal is sent for them.
    if (row < 0 || row >= m_rows)
        return;
    // Several columns may show the same field; each gets its own dataChanged.
    for (int c = 0; c < m_columnFields.size(); ++c) {
        if (m_columnFields.at(c) == fieldPosition)
            Q_EMIT dataChanged(index(row, c), index(row, c), {Qt::DisplayRole});
    }
    if (m_ticks && fieldPosition == m_tickField)
        Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

int ListStoreModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ListStoreModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ListStoreModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // value() with -1 as default also covers a column that has no resolved slot.
        const int field = m_columnFields.value(index.column(), -1);
        if (field < 0)
            return QString();
        return m_store.list(Value(field), index.row()).toString();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).alignment | Qt::AlignVCenter);
    case Qt::CheckStateRole: {
        if (!m_ticks || index.column() != 0)
            return {};
        bool numeric = false;
        const qint32 state = m_store.list(Value(m_tickField), index.row()).toLong(&numeric);
        // Non-numeric text and 0 show unchecked; any other number, such as -1 or 1, shows checked.
        return (numeric && state != 0) ? Qt::Checked : Qt::Unchecked;
    }
    default:
        return {};
    }
}

bool ListStoreModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !m_ticks || index.column() != 0 || index.row() >= m_rows)
        return false;
    if (m_tickField < 0) {
        qCWarning(lcListModel) << "tick box without a tick field:" << m_tickEntry;
        return false;
    }
    // Checked is stored as -1 and anything else, partially checked included, as 0.
    const int state = value.value<Qt::CheckState>() == Qt::Checked ? -1 : 0;
    m_store.setList(Value(m_tickField), index.row(), Value::integer(static_cast<qint16>(state)));
    // The view repaints the box first; listeners then get the row with the state now held in the
    // store.
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT tickChanged(index.row(), state);
    return true;
}

QVariant ListStoreModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).heading;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(section).alignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ListStoreModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_ticks && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace velmoro
