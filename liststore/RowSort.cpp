/*
 * Turns a sort text such as "name DESC, other" into ordered keys, and compares two key values:
 * numerically when both are numbers, otherwise by UTF-16 code unit.
 */
#include "RowSort.h"

#include <QStringList>

namespace velmoro::RowSort {

std::vector<SortKey> parseSortSpec(const QString& spec)
{
    std::vector<SortKey> keys;
    for (const QString& piece : spec.split(u',')) {
        const QString key = piece.trimmed();
        if (key.isEmpty())
            continue;
        const qsizetype blank = key.indexOf(u' ');
        SortKey k;
        k.field = blank < 0 ? key : key.left(blank);
        // Any word after the first blank other than DESC, in any letter case, leaves the key
        // ascending.
        k.descending = blank >= 0 && key.mid(blank + 1).toUpper() == u"DESC";
        keys.push_back(k);
    }
    return keys;
}

int compare(const KeyValue& a, const KeyValue& b)
{
    if (a.numeric && b.numeric)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    return QString::compare(a.text, b.text, Qt::CaseSensitive);
}

} // namespace velmoro::RowSort
