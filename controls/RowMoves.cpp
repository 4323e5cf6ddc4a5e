#include "RowMoves.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>

#include <algorithm>

namespace velmoro {

bool RowMoves::isMove(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

int RowMoves::moved(const QTreeView& view, int key, int from)
{
    const int last = view.model() ? view.model()->rowCount() - 1 : -1;
    if (last < 0 || !isMove(key))
        return -1;
    // Without a current row any move goes to the first, as the view moves.
    if (from < 0)
        return 0;
    const int rowHeight = view.visualRect(view.model()->index(0, 0)).height();
    const int page = std::max(1, rowHeight > 0 ? view.viewport()->height() / rowHeight : 1);
    switch (key) {
    case Qt::Key_Up:
        return std::max(from - 1, 0);
    case Qt::Key_Down:
        return std::min(from + 1, last);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return last;
    case Qt::Key_PageUp:
        return std::max(from - page, 0);
    default: // Qt::Key_PageDown
        return std::min(from + page, last);
    }
}

int RowMoves::typedAhead(const QTreeView& view, const QKeyEvent& key, int from)
{
    // As the view's own search: letters typed within the input interval search together (by the key
    // events' own times); a new search, or one letter typed again, starts below the current row.
    const bool goesOn
        = !m_typed.isEmpty() && key.timestamp() - m_typedAt <= quint64(QApplication::keyboardInputInterval());
    m_typed = goesOn ? m_typed + key.text() : key.text();
    m_typedAt = key.timestamp();
    const QAbstractItemModel* model = view.model();
    const int rows = model ? model->rowCount() : 0;
    if (rows == 0 || m_typed.isEmpty())
        return -1;
    const bool sameLetter = m_typed.count(m_typed.front()) == m_typed.size();
    int start = std::max(from, 0);
    if (from >= 0 && (!goesOn || sameLetter))
        start = (start + 1) % rows;
    const QModelIndexList found = model->match(model->index(start, 0),
                                               Qt::DisplayRole,
                                               sameLetter ? m_typed.left(1) : m_typed,
                                               1,
                                               Qt::MatchStartsWith | Qt::MatchWrap);
    return found.isEmpty() ? -1 : found.first().row();
}

} // namespace velmoro
