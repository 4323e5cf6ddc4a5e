#pragma once

#include "base/KeyedList.h"
#include "base/Value.h"

namespace velmoro {

// Values of any type (empty and null included) by key; a miss gives the empty value.
class ValueHashList
{
public:
    using Entry = KeyedList<QString, Value>::Entry;

    void pushValue(const QString& key, const Value& value) { m_list.push(key, value); }
    Entry shiftValue() { return m_list.shift(); }
    Entry popValue() { return m_list.pop(); }
    void deleteValue(const QString& key) { m_list.remove(key); }
    Value searchValue(const QString& key) const { return m_list.search(key); }
    bool contains(const QString& key) const { return m_list.contains(key); }
    qsizetype count() const { return m_list.size(); }

    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    KeyedList<QString, Value> m_list;
};

} // namespace velmoro
