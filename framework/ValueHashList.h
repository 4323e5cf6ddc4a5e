#pragma once

#include "framework/KeyedList.h"
#include "framework/Value.h"

namespace velmoro {

// Values of any type (empty and null included) by key; a miss gives the empty value.
class ValueHashList
{
public:
    using Entry = KeyedList<QString, Value>::Entry;

    void PushValue(const QString& key, const Value& value) { m_list.push(key, value); }
    Entry ShiftValue() { return m_list.shift(); }
    Entry PopValue() { return m_list.pop(); }
    void DeleteValue(const QString& key) { m_list.remove(key); }
    Value SearchValue(const QString& key) const { return m_list.search(key); }
    bool Contains(const QString& key) const { return m_list.contains(key); }
    qsizetype Count() const { return m_list.size(); }

    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    KeyedList<QString, Value> m_list;
};

} // namespace velmoro
