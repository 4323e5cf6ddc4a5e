#pragma once

#include "base/Value.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

namespace velmoro {

class RowsetDocument;

// A table model over a rowset list store: it reads cells from the store when the view paints them, so
// a reload is one model reset and a changed cell one dataChanged, never a refill item by item.
class ListStoreModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString heading;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    ListStoreModel(RowsetDocument& store, QObject* parent = nullptr);

    void setColumns(const QVector<Column>& columns);
    // The field shown in each column: a number is a field position, anything else a field name. Takes
    // effect at the next refill.
    void setFieldEntries(const QStringList& entries) { m_fieldEntries = entries; }
    void setTickField(bool enabled, const QString& entry);

    // The store's rows changed as a whole (load, sort, a written cell the caller wants shown).
    void refill();
    // One cell of the store changed in place; the columns showing that field repaint.
    void fieldChanged(int row, int fieldPosition);

    // A field entry as a store field position (numbers clamped to the last field), or -1.
    int resolveField(const QString& entry) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The user ticked (-1) or cleared (0) the box of a row; the store already holds the new state.
    void tickChanged(int row, int state);

private:
    void resolveFields();

    RowsetDocument& m_store;
    QVector<Column> m_columns;
    QStringList m_fieldEntries;
    QVector<int> m_columnFields; // store position per column, -1 for none
    bool m_ticks = false;
    QString m_tickEntry;
    int m_tickField = -1;
    int m_rows = 0;
};

} // namespace velmoro
