#pragma once

#include "engine/RowsetDocument.h"

#include <string>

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
    Value get(const char16_t* field) const { return m_list.List(name(field), m_row); }
    QString text(const char16_t* field) const { return get(field).toString(); }
    void set(const char16_t* field, const Value& value) { m_list.SetList(name(field), m_row, value); }

private:
    // Field names are string literals: borrowed, not copied, as the countdown reads thousands a second.
    static Value name(const char16_t* field)
    {
        return Value(QString::fromRawData(reinterpret_cast<const QChar*>(field),
                                          static_cast<qsizetype>(std::char_traits<char16_t>::length(field))));
    }

    RowsetDocument& m_list;
    int m_row;
};

} // namespace velmoro
