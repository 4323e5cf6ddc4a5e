#pragma once

#include "base/Value.h"
#include "controls/FramedControl.h"
#include "controls/RowMoves.h"
#include "framework/HeldInputTarget.h"

#include <QVector>

#include <functional>
#include <memory>

class QKeyEvent;
class QTreeView;

namespace velmoro {

class ListStoreModel;
class RowsetDocument;

// A report-style list over its own rowset list store. The window hands it whole lists as XML text and
// names rows by the value of a key field, so a selection survives reloads and sorting; one cell (the
// auction state) can change in place without a reload. Clicks and keys held while its window is locked
// name rows by their key too.
class SelectListView : public FramedControl, public HeldInputTarget
{
    Q_OBJECT
public:
    explicit SelectListView(QWidget* parent = nullptr);
    ~SelectListView() override;

    // Persisted properties, in the order a window definition lists them.
    QFont gdFont() const { return font(); }
    void setGdFont(const QFont& font);
    quint32 gdAForeColor() const { return m_aForeColor; }
    void setGdAForeColor(quint32 color) { m_aForeColor = color; }
    int gdTabBehavior() const { return m_tabBehavior; }
    void setGdTabBehavior(int behavior) { m_tabBehavior = behavior; }
    QString gdColumns() const { return m_columns; }
    void setGdColumns(const QString& fields) { m_columns = fields; }
    bool gdColumnHeadersVisible() const { return m_headersVisible; }
    void setGdColumnHeadersVisible(bool visible);
    QString gdColumnsHead() const { return m_columnsHead; }
    void setGdColumnsHead(const QString& headings);
    QString gdColumnsWidth() const { return m_columnsWidth; }
    void setGdColumnsWidth(const QString& widths);
    QString gdColumnsAlignment() const { return m_columnsAlignment; }
    void setGdColumnsAlignment(const QString& alignments);
    bool gdColumnsButton() const { return m_columnsButton; }
    void setGdColumnsButton(bool buttons);
    bool gdCheckBox() const { return m_checkBox; }
    void setGdCheckBox(bool ticks);
    QString gdCheckBoxColumn() const { return m_checkBoxColumn; }
    void setGdCheckBoxColumn(const QString& field) { m_checkBoxColumn = field; }
    bool gdSortByColumn() const { return m_sortByColumn; }
    void setGdSortByColumn(bool on) { m_sortByColumn = on; }
    QString gdSortColumns() const { return m_sortColumns; }
    void setGdSortColumns(const QString& fields);
    QString gdValueFieldIndex() const { return m_valueField; }
    void setGdValueFieldIndex(const QString& field) { m_valueField = field; }
    bool gdRefleshRepaint() const { return m_refreshRepaint; }
    void setGdRefleshRepaint(bool hide) { m_refreshRepaint = hide; }
    QString gdSort() const;
    void setGdSort(const QString& spec);
    QString gdNoSelectValue() const { return m_noSelectValue; }
    void setGdNoSelectValue(const QString& value) { m_noSelectValue = value; }

    // The whole list as rowset XML; writing loads it and keeps the selected key when still present.
    QString valueXML() const;
    void setValueXML(const QString& xml);
    // The key of the selected row, or gdNoSelectValue. Writing selects by key without notification.
    QString value() const;
    void setValue(const QString& key);
    int listCount() const;
    int listIndex() const;
    velmoro::Value list(const QString& field, int row) const;
    void setList(const QString& field, int row, const velmoro::Value& value);
    int searchIndex(const QString& field, const QString& value) const;
    void clear();

    // Writes one cell of the row whose key field holds key and repaints only that cell. False (and a
    // logged warning) when no row has the key or the field is unknown.
    bool updateCell(const QString& key, const QString& field, const velmoro::Value& value);

    // What the user arranged: the columns' widths in pixels and the column sorted by (-1: none).
    QList<int> columnWidths() const;
    // Sets the first widths.size() columns; false, changing nothing, when there are more widths than
    // columns, none, or a width is not positive.
    bool setColumnWidths(const QList<int>& widths);
    int sortColumn() const { return m_sortedColumn; }
    Qt::SortOrder sortOrder() const;
    // Sorts as a header click would; false when the column cannot be sorted by.
    bool sortBy(int column, Qt::SortOrder order);

    QTreeView* view() const { return m_view; }
    ListStoreModel* model() const { return m_model; }

    Turn aimHeld(const Input& input) override;

Q_SIGNALS:
    void clicked();
    void columnClicked(int column);
    void itemChecked(const QString& key, int state);
    // The user resized a column or sorted by one.
    void arrangementChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void adjustFieldPalette(QPalette& pal) const override;

private:
    // Where the held input has moved the highlight, while any of its turns waits.
    struct HeldCursor
    {
        QString key;
        RowMoves moves;
    };

    Turn heldTurn(std::shared_ptr<HeldCursor> cursor, std::function<bool(SelectListView&)> step);
    Turn heldChoice(const std::shared_ptr<HeldCursor>& cursor, bool onlyWhenMoved);
    Turn aimHeldKey(const std::shared_ptr<HeldCursor>& cursor, const QKeyEvent& key);
    int rowOf(const QString& key) const;
    QString keyAt(int row) const;
    bool highlight(const QString& key);
    bool reselect(const QString& key);

    void rebuildColumns();
    void refill();
    void sortByColumn(int column);
    bool sortable(int column) const;
    void applySort(int column);
    void restoreSelection(const QString& noted);
    void reportSelection(bool onlyWhenMoved);
    bool handleViewKey(QKeyEvent* event);
    void applyMinimumSize();

    std::unique_ptr<RowsetDocument> m_store;
    ListStoreModel* m_model;
    QTreeView* m_view;

    quint32 m_aForeColor = 0xFF0000;
    int m_tabBehavior = 1;
    QString m_columns = QStringLiteral("0;1;2");
    bool m_headersVisible = true;
    QString m_columnsHead = QStringLiteral("項目1;項目2;項目3");
    QString m_columnsWidth = QStringLiteral("50;50;50");
    QString m_columnsAlignment = QStringLiteral("L;C;R");
    bool m_columnsButton = true;
    bool m_checkBox = false;
    QString m_checkBoxColumn;
    bool m_sortByColumn = false;
    QString m_sortColumns = QStringLiteral("0;1;2");
    QVector<qint16> m_sortDirections;
    int m_sortedColumn = -1;
    QString m_valueField = QStringLiteral("0");
    bool m_refreshRepaint = false;
    QString m_noSelectValue;
    QString m_value;

    bool m_selectionMark = false;
    int m_lastReported = -1;
    std::weak_ptr<HeldCursor> m_heldCursor;
};

} // namespace velmoro
