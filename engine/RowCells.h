#pragma once

#include "engine/RecXMLDomWrap.h"

namespace velmoro {

// One row of a rowset list, its cells addressed by field name.
class RowCells
{
public:
    RowCells(RecXMLDomWrap& list, int row)
        : m_list(list)
        , m_row(row)
    {
    }

    int row() const { return m_row; }
    Value get(const char16_t* field) const { return m_list.List(Value(QString::fromUtf16(field)), m_row); }
    QString text(const char16_t* field) const { return get(field).toString(); }
    void set(const char16_t* field, const Value& value)
    {
        m_list.SetList(Value(QString::fromUtf16(field)), m_row, value);
    }

private:
    RecXMLDomWrap& m_list;
    int m_row;
};

} // namespace velmoro
