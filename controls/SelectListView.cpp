/*
 * Shows the rows of a RowsetDocument store through a ListStoreModel in a flat QTreeView, with
 * columns described by semicolon-separated strings. The control's value is the value-field content
 * of the selected row, or m_noSelectValue when no row is selected. A selection counts only while
 * m_selectionMark is set. Any reload (refill) clears the mark, so callers note the key first and
 * select it again through restoreSelection or setValue. Live mouse and key input arrives through
 * eventFilter and reportSelection, which emits clicked. Held input goes through aimHeld, which
 * names rows by their key so that a reload before its turn still acts on the row the user meant.
 * Sorting writes a sort spec into the store and reloads the store from its sorted result.
 */
#include "SelectListView.h"

#include "controls/ControlColor.h"
#include "controls/ListStoreModel.h"
#include "controls/RowMoves.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"
#include "liststore/RowsetDocument.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QTreeView>

#include <algorithm>

namespace velmoro {

Q_LOGGING_CATEGORY(lcListView, "velmoro.controls.listview")

namespace {

// Pixel width used when a heading has no numeric width entry, and for the single column shown when
// no headings are given.
constexpr int DefaultColumnPixels = 50;

Qt::Alignment alignmentOf(const QString& entry)
{
    // "c" and "C" centre, "r" and "R" align right; anything else, empty included, aligns left.
    const QString code = entry.trimmed().toUpper();
    if (code == u"C")
        return Qt::AlignHCenter;
    if (code == u"R")
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// The designs give column widths in pixels at 96 dpi; they scale with the screen like twips do.
int designPixels(int pixels, const QWidget* on)
{
    // At 96 dpi one pixel is 15 twips, so design pixels pass through the twip conversion: 50
    // pixels become 750 twips.
    return Twips::toPixels(pixels * 15.0, on);
}

Value fieldKey(const QString& entry)
{
    bool numeric = false;
    // An entry that reads as a 16-bit integer names a field by position ("3"); anything else,
    // including "70000", names it by its name.
    const qint16 position = entry.trimmed().toShort(&numeric);
    return numeric ? Value(qint32(position)) : Value(entry);
}

} // namespace

SelectListView::SelectListView(QWidget* parent)
    : FramedControl(parent)
    , m_store(std::make_unique<RowsetDocument>())
    , m_model(new ListStoreModel(*m_store, this))
    , m_view(new QTreeView)
{
    // Configured as a flat single-selection list of whole rows without editing.
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionsMovable(false);
    m_view->setModel(m_model);
    // Key events arrive at the view and mouse releases at its viewport, so both are filtered.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    setField(m_view);
    setGdFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 11));

    connect(m_view->header(), &QHeaderView::sectionClicked, this, &SelectListView::sortByColumn);
    connect(m_view->header(), &QHeaderView::sectionResized, this, &SelectListView::arrangementChanged);
    // A tick is reported with the row's value-field key, not with its row number.
    connect(m_model, &ListStoreModel::tickChanged, this, [this](int row, int state) {
        Q_EMIT itemChecked(m_store->list(fieldKey(m_valueField), row).toString(), state);
    });
    // Sizes the sort directions to the default sort columns before any header click can index
    // them.
    setGdSortColumns(m_sortColumns);
    rebuildColumns();
}

SelectListView::~SelectListView()
{
    // The view and model go before the store they read.
    delete m_view;
    // Members such as m_store are destroyed before the base QWidget deletes its children, so
    // without these deletes the view and model would outlive the store.
    delete m_model;
}

void SelectListView::setGdFont(const QFont& font)
{
    setFont(font);
    applyMinimumSize();
    relayout();
}

void SelectListView::applyMinimumSize()
{
    // Square minimum: the font's line height plus 150 twips on each side.
    const int side = QFontMetrics(font()).height() + Twips::toPixels(150, this);
    setMinimumSize(side, side);
}

void SelectListView::setGdColumnHeadersVisible(bool visible)
{
    m_headersVisible = visible;
    rebuildColumns();
}

void SelectListView::setGdColumnsHead(const QString& headings)
{
    m_columnsHead = headings;
    rebuildColumns();
}

void SelectListView::setGdColumnsWidth(const QString& widths)
{
    m_columnsWidth = widths;
    rebuildColumns();
}

void SelectListView::setGdColumnsAlignment(const QString& alignments)
{
    m_columnsAlignment = alignments;
    rebuildColumns();
}

void SelectListView::setGdColumnsButton(bool buttons)
{
    m_columnsButton = buttons;
    rebuildColumns();
}

void SelectListView::setGdCheckBox(bool ticks)
{
    m_checkBox = ticks;
    rebuildColumns();
}

void SelectListView::setGdSortColumns(const QString& fields)
{
    m_sortColumns = fields;
    // One direction per entry, all reset to 0. An empty string still counts as one entry.
    m_sortDirections.fill(0, fields.split(u';').size());
}

QString SelectListView::gdSort() const
{
    return m_store->sort();
}

void SelectListView::setGdSort(const QString& spec)
{
    m_store->setSort(spec);
    // A non-empty spec reloads the store from its sorted result; an empty one only clears the spec
    // and leaves the rows in their order.
    if (!spec.isEmpty())
        m_store->setValueXML(m_store->getResultValueXML());
}

void SelectListView::rebuildColumns()
{
    // Rebuilding the model loses the selection, so the marked state and key are noted here and
    // reapplied at the end.
    const bool marked = m_selectionMark;
    const QString noted = m_value;
    QVector<ListStoreModel::Column> columns;
    QVector<int> widths;
    if (m_columnsHead.isEmpty()) {
        columns.append({QString(), Qt::AlignLeft});
        widths.append(DefaultColumnPixels);
    } else {
        const QStringList heads = m_columnsHead.split(u';');
        const QStringList widthEntries = m_columnsWidth.split(u';');
        const QStringList alignEntries = m_columnsAlignment.split(u';');
        // The headings decide the number of columns; missing width or alignment entries fall back
        // to the defaults, and extra ones are ignored.
        for (qsizetype i = 0; i < heads.size(); ++i) {
            bool numeric = false;
            const int width = widthEntries.value(i).trimmed().toInt(&numeric);
            widths.append(numeric ? width : DefaultColumnPixels);
            columns.append({heads.at(i), alignmentOf(alignEntries.value(i))});
        }
    }
    m_model->setFieldEntries(m_columns.split(u';'));
    m_model->setTickField(m_checkBox, m_checkBoxColumn);
    m_model->setColumns(columns);
    m_view->setHeaderHidden(!m_headersVisible);
    m_view->header()->setSectionsClickable(m_columnsButton);
    for (int c = 0; c < widths.size(); ++c)
        m_view->header()->resizeSection(c, designPixels(widths.at(c), this));
    // Cleared so that, without a previous mark, no row counts as selected.
    m_selectionMark = false;
    if (marked)
        setValue(noted);
}

void SelectListView::refill()
{
    if (m_refreshRepaint)
        m_view->hide();
    m_model->setFieldEntries(m_columns.split(u';'));
    m_model->setTickField(m_checkBox, m_checkBoxColumn);
    m_model->refill();
    // Callers that must keep the selection note its key before refill and restore it afterwards.
    m_selectionMark = false;
    if (m_refreshRepaint)
        m_view->show();
}

QString SelectListView::valueXML() const
{
    return m_store->valueXML();
}

void SelectListView::setValueXML(const QString& xml)
{
    // The key is noted before the reload, while the old rows are still there.
    const QString noted = value();
    m_store->setValueXML(xml);
    if (m_store->errorFlag()) {
        // The store turns inert on a list that does not parse (and has shown the error); the view
        // empties and takes the next good list.
        qCWarning(lcListView) << "list not loaded:" << m_store->errorDescription().left(200);
        m_store->setErrorFlag(false);
        // Loading an empty list leaves the view empty and the store ready for the next list.
        m_store->setValueXML(QString());
    }
    // New data is re-sorted by the spec in force, so a reload keeps the chosen order.
    if (!m_store->sort().isEmpty())
        m_store->setValueXML(m_store->getResultValueXML());
    refill();
    restoreSelection(noted);
}

void SelectListView::restoreSelection(const QString& noted)
{
    // If the noted key is gone after a reload, the control falls back to the no-selection value.
    if (m_store->searchIndex(fieldKey(m_valueField), Value(noted)) >= 0)
        setValue(noted);
    else
        setValue(m_noSelectValue);
}

QString SelectListView::value() const
{
    const int row = listIndex();
    if (row < 0)
        return m_noSelectValue;
    return m_store->list(fieldKey(m_valueField), row).toString();
}

void SelectListView::setValue(const QString& key)
{
    // The row is found by the value field's content, not by position; an unknown key clears the
    // selection.
    const int row = m_store->searchIndex(fieldKey(m_valueField), Value(key));
    QItemSelectionModel* selection = m_view->selectionModel();
    if (row < 0) {
        m_selectionMark = false;
        m_value = m_noSelectValue;
        selection->clear();
    } else {
        m_selectionMark = true;
        m_value = key;
        const QModelIndex index = m_model->index(row, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    }
    // Recording the row here means a later reportSelection(true) on the same row emits nothing: a
    // selection made by code is never reported as a click.
    m_lastReported = listIndex();
}

int SelectListView::listCount() const
{
    return m_model->rowCount();
}

int SelectListView::listIndex() const
{
    // Rows the view highlights while the mark is clear count as no selection.
    if (!m_selectionMark || m_model->rowCount() == 0)
        return -1;
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

Value SelectListView::list(const QString& field, int row) const
{
    return m_store->list(fieldKey(field), row);
}

void SelectListView::setList(const QString& field, int row, const Value& value)
{
    m_store->setList(fieldKey(field), row, value);
    // refill clears the mark, so after setList value() returns m_noSelectValue until a row is
    // selected again.
    refill();
}

int SelectListView::searchIndex(const QString& field, const QString& value) const
{
    return m_store->searchIndex(fieldKey(field), Value(value));
}

void SelectListView::clear()
{
    m_store->clear();
    refill();
    m_selectionMark = false;
    m_value = m_noSelectValue;
    m_lastReported = -1;
}

bool SelectListView::updateCell(const QString& key, const QString& field, const Value& value)
{
    const int row = m_store->searchIndex(fieldKey(m_valueField), Value(key));
    // resolveField gives -1 for a field the list does not show; unlike setList, only this cell is
    // refreshed and the selection stays.
    const int position = m_model->resolveField(field);
    if (row < 0 || position < 0) {
        qCWarning(lcListView) << "cell not updated: no row" << key << "or no field" << field;
        return false;
    }
    m_store->setList(Value(position), row, value);
    m_model->fieldChanged(row, position);
    return true;
}

void SelectListView::sortByColumn(int column)
{
    // Every header click is reported, whether or not the column sorts.
    Q_EMIT columnClicked(column);
    if (!sortable(column))
        return;
    qint16& direction = m_sortDirections[column];
    // Directions start at 0, so the first click on a column sorts it descending, the next
    // ascending, and so on.
    direction = direction == 0 ? 1 : 0;
    applySort(column);
    Q_EMIT arrangementChanged();
}

bool SelectListView::sortable(int column) const
{
    // Sorting by header must be enabled and the column must have an entry in the sort list.
    return m_sortByColumn && column >= 0 && column < m_sortColumns.split(u';').size()
        && column < m_sortDirections.size();
}

void SelectListView::applySort(int column)
{
    const QString entry = m_sortColumns.split(u';').at(column);
    bool numeric = false;
    // A numeric entry names the field by position, so its name is fetched from the store to build
    // a spec such as "price DESC".
    const int position = entry.trimmed().toShort(&numeric);
    const QString field = numeric ? m_store->getFieldName(position) : entry;
    const QString noted = value();
    const bool descending = m_sortDirections.at(column) == 1;
    setGdSort(field + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    m_sortedColumn = column;
    m_view->header()->setSortIndicatorShown(true);
    m_view->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    refill();
    // The row that was selected before the sort stays selected wherever it lands.
    restoreSelection(noted);
}

Qt::SortOrder SelectListView::sortOrder() const
{
    // Before any sort, the order reads as ascending.
    const bool descending = m_sortedColumn >= 0 && m_sortDirections.value(m_sortedColumn) == 1;
    return descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

bool SelectListView::sortBy(int column, Qt::SortOrder order)
{
    if (!sortable(column))
        return false;
    // Unlike a header click, this sets the direction directly and emits neither columnClicked nor
    // arrangementChanged.
    m_sortDirections[column] = order == Qt::DescendingOrder ? 1 : 0;
    applySort(column);
    return true;
}

QList<int> SelectListView::columnWidths() const
{
    QList<int> widths;
    // Screen pixels as they stand, suited to setColumnWidths rather than to the design widths.
    for (int c = 0; c < m_view->header()->count(); ++c)
        widths.append(m_view->header()->sectionSize(c));
    return widths;
}

bool SelectListView::setColumnWidths(const QList<int>& widths)
{
    // Widths kept from a version with fewer columns still fit the first ones; the rest keep theirs.
    if (widths.isEmpty() || widths.size() > m_view->header()->count()
        || std::any_of(widths.begin(), widths.end(), [](int w) { return w <= 0; }))
        return false;
    // Example: with three columns, {80, 120} resizes the first two and leaves the third as it is.
    for (int c = 0; c < widths.size(); ++c)
        m_view->header()->resizeSection(c, widths.at(c));
    return true;
}

void SelectListView::reportSelection(bool onlyWhenMoved)
{
    // The mark is set first so that listIndex reads the view's own selection; with no row selected
    // it is cleared again and nothing is emitted.
    m_selectionMark = true;
    const int index = listIndex();
    if (index == -1) {
        m_selectionMark = false;
    } else if (!onlyWhenMoved || index != m_lastReported) {
        m_value = value();
        Q_EMIT clicked();
    }
    m_lastReported = listIndex();
}

bool SelectListView::handleViewKey(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        // Holding a key sends releases marked as auto-repeat; skipping them reports once, when the
        // key is let go.
        if (event->isAutoRepeat())
            return false;
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Navigation keys always report, even on the row already reported.
            reportSelection(false);
            break;
        default:
            // Typing the start of a row's text moves to it: the rest of the window must follow.
            if (!event->text().isEmpty())
                reportSelection(true);
            break;
        }
        return false;
    }
    switch (event->key()) {
    case Qt::Key_F5:
        // F5 reports the current row again, even unchanged, and consumes the key.
        m_lastReported = listIndex();
        Q_EMIT clicked();
        setGdForeColor(gdForeColor());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        // With tab behaviour 0 the view handles these keys itself; otherwise Enter and Right move
        // the focus forward, Left back, and the key is consumed.
        if (m_tabBehavior == 0)
            return false;
        moveFocus(true);
        return true;
    case Qt::Key_Left:
        if (m_tabBehavior == 0)
            return false;
        moveFocus(false);
        return true;
    default:
        return false;
    }
}

// Held input names rows by their key, not by their place: the list may be reloaded before its turn (a
// fetch result re-sorts it) and show another row where the user clicked. It is re-aimed rather than
// dropped: the user saw that row and meant it, so nothing the user did is lost or lands elsewhere.
HeldInputTarget::Turn SelectListView::aimHeld(const Input& input)
{
    // All held input waiting for this list shares one cursor, kept alive by its pending turns. The
    // first held input starts it at the current row's key, and later inputs count from the cursor,
    // not from the view, because the turns before them have not run yet.
    std::shared_ptr<HeldCursor> cursor = m_heldCursor.lock();
    if (!cursor) {
        const QModelIndex current = m_view->currentIndex();
        cursor = std::make_shared<HeldCursor>();
        cursor->key = current.isValid() ? keyAt(current.row()) : QString();
        m_heldCursor = cursor;
    }
    const QEvent::Type type = input.event.type();
    if (input.meant == m_view->viewport()) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            // The row under the click is read now, as the user saw it, and stored as a key.
            const QModelIndex index = m_view->indexAt(input.at);
            if (!index.isValid()) // a click beside the rows selects nothing, wherever rows are by then
                return heldTurn(cursor, [](SelectListView&) { return false; });
            cursor->key = keyAt(index.row());
            return heldChoice(cursor, true);
        }
        if (type == QEvent::MouseButtonRelease) {
            // The press already chose and reported the row, so reporting only when moved keeps the
            // release from emitting twice.
            return heldTurn(cursor, [](SelectListView& list) {
                list.reportSelection(true);
                return false;
            });
        }
        return {};
    }
    if (input.meant == m_view && (type == QEvent::KeyPress || type == QEvent::KeyRelease))
        return aimHeldKey(cursor, static_cast<const QKeyEvent&>(input.event));
    return {};
}

HeldInputTarget::Turn SelectListView::aimHeldKey(const std::shared_ptr<HeldCursor>& cursor, const QKeyEvent& key)
{
    // Keys with Ctrl, Alt or Meta are not aimed at a row.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const bool typesAhead = !key.text().isEmpty() && key.text().front().isPrint();
    const bool moves = RowMoves::isMove(key.key());
    if (key.type() == QEvent::KeyRelease) {
        // On release a navigation key always reports and type-ahead reports only when it moved, as
        // for live input.
        if (key.isAutoRepeat() || !(moves || typesAhead))
            return {};
        return heldTurn(cursor, [moves](SelectListView& list) {
            list.reportSelection(!moves);
            return false;
        });
    }
    // Delete captures the key at press time, so when its turn comes it acts on that row even if
    // another row is selected by then.
    if (key.key() == Qt::Key_Delete)
        return heldTurn(cursor, [key = cursor->key](SelectListView& list) { return list.reselect(key); });
    if (!moves && !typesAhead)
        return {};
    const int from = rowOf(cursor->key);
    // Navigation works against the list as it is now; type-ahead keeps its typed text in
    // cursor->moves across letters.
    const int row = moves ? RowMoves::moved(*m_view, key.key(), from) : cursor->moves.typedAhead(*m_view, key, from);
    if (row < 0)
        return heldTurn(cursor, [](SelectListView&) { return false; });
    // The cursor advances, so the next held key counts from this row.
    cursor->key = keyAt(row);
    return heldChoice(cursor, !moves);
}

HeldInputTarget::Turn SelectListView::heldChoice(const std::shared_ptr<HeldCursor>& cursor, bool onlyWhenMoved)
{
    // Chosen and reported in one turn, not at the release as live input is: a reload between the two
    // would take the new row for one already reported.
    return heldTurn(cursor, [key = cursor->key, onlyWhenMoved](SelectListView& list) {
        // A row that has left the list is neither selected nor reported.
        if (list.highlight(key))
            list.reportSelection(onlyWhenMoved);
        return false;
    });
}

HeldInputTarget::Turn SelectListView::heldTurn(std::shared_ptr<HeldCursor> cursor,
                                               std::function<bool(SelectListView&)> step)
{
    // The cursor lives as long as a turn that counts from it waits.
    return [list = QPointer<SelectListView>(this), cursor = std::move(cursor), step = std::move(step)] {
        // If the list has been destroyed before the turn runs, the step is skipped and the turn
        // returns false.
        return list && step(*list);
    };
}

int SelectListView::rowOf(const QString& key) const
{
    // An empty key means no current row, which RowMoves takes as a start before the first row.
    return key.isEmpty() ? -1 : m_store->searchIndex(fieldKey(m_valueField), Value(key));
}

QString SelectListView::keyAt(int row) const
{
    return m_store->list(fieldKey(m_valueField), row).toString();
}

// Moves the highlight to the row of key as a click or an arrow key does.
bool SelectListView::highlight(const QString& key)
{
    // The key is looked up again at run time, since the list may have been reloaded since it was
    // aimed.
    const int row = rowOf(key);
    if (row < 0) {
        qCInfo(lcListView) << "held input for" << key << "dropped: the row is no longer in the list";
        return false;
    }
    const QModelIndex index = m_model->index(row, 0);
    // Selects without reporting; callers decide whether to report.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    return true;
}

// A key that acts on the selected row (Delete) acts on the row it was pressed on; false drops it.
bool SelectListView::reselect(const QString& key)
{
    // With no row at the press, or the row already selected, nothing changes and the key goes
    // ahead.
    if (key.isEmpty() || value() == key)
        return true;
    if (!highlight(key))
        return false;
    reportSelection(false);
    return true;
}

void SelectListView::adjustFieldPalette(QPalette& pal) const
{
    // A selected row keeps its highlight while another control has the focus, as the panels expect.
    const QPalette theme = QGuiApplication::palette();
    // The inactive highlight copies the active colours of the application palette.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, theme.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(
        QPalette::Inactive, QPalette::HighlightedText, theme.color(QPalette::Active, QPalette::HighlightedText));
}

bool SelectListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // By the release the view has already moved the selection on the press, so reading it here
        // sees the new row; returning false lets the view go on handling the release.
        reportSelection(true);
        return false;
    }
    if (watched == m_view && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return handleViewKey(static_cast<QKeyEvent*>(event));
    return FramedControl::eventFilter(watched, event);
}

} // namespace velmoro
