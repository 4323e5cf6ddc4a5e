#pragma once

#include <QString>

class QKeyEvent;
class QTreeView;

namespace velmoro {

// Where a list view's navigation keys and type-ahead would take the current row, worked out without
// moving it: for keys held while the list may still change before their turn. One instance follows one
// run of keys, as the type-ahead text builds up over several letters.
class RowMoves
{
public:
    static bool isMove(int key);

    // The row the navigation key moves to from row from (-1: no current row); -1 in an empty list.
    static int moved(const QTreeView& view, int key, int from);
    // The row whose first column starts with the text typed so far; -1 when none does.
    int typedAhead(const QTreeView& view, const QKeyEvent& key, int from);

private:
    QString m_typed;
    quint64 m_typedAt = 0;
};

} // namespace velmoro
