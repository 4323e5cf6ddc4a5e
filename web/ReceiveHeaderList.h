#pragma once

#include "base/StringHashList.h"

namespace velmoro {

// Response headers by exact name (letter case included); a repeated header keeps its last value.
class ReceiveHeaderList
{
public:
    void pushValue(const QString& name, const QString& value) { m_list.pushValue(name, value); }
    QString searchValue(const QString& name) const { return m_list.searchValue(name); }
    qsizetype count() const { return m_list.count(); }

    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    StringHashList m_list;
};

} // namespace velmoro
