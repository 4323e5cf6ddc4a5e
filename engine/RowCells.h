#pragma once

#include "liststore/RowsetDocument.h"

namespace velmoro {

// One row of a rowset list, its cells addressed by field name.
class RowCells
{
public:
    RowCells(RowsetDocument& list, int row)
        : m_list(list)
        , m_row(row)
    {
    }

    int row() const { return m_row; }
    // Field names are the columns' constants: their text is static, so naming a cell copies nothing.
    Value get(const QString& field) const { return m_list.list(Value(field), m_row); }
    QString text(const QString& field) const { return get(field).toString(); }
    void set(const QString& field, const Value& value) { m_list.setList(Value(field), m_row, value); }

private:
    RowsetDocument& m_list;
    int m_row;
};

} // namespace velmoro
