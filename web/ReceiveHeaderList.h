#pragma once

#include "framework/StringHashList.h"

namespace velmoro {

// Response headers by exact name (letter case included); a repeated header keeps its last value.
class ReceiveHeaderList
{
public:
    void PushValue(const QString& name, const QString& value) { m_list.PushValue(name, value); }
    QString SearchValue(const QString& name) const { return m_list.SearchValue(name); }
    qsizetype Count() const { return m_list.Count(); }

    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    StringHashList m_list;
};

} // namespace velmoro
