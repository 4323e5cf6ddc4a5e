/*
 * Wraps a KeyedList from QString to QString under the program's method names. Each call forwards
 * to the list unchanged, so the list's own rules decide order, duplicate keys, what shift and pop
 * give on an empty list, and what iteration walks.
 */
#pragma once

#include "framework/KeyedList.h"

namespace velmoro {

// Strings by key; a miss gives "".
class StringHashList
{
public:
    using Entry = KeyedList<QString, QString>::Entry;

    void PushValue(const QString& key, const QString& value) { m_list.push(key, value); }
    Entry ShiftValue() { return m_list.shift(); }
    Entry PopValue() { return m_list.pop(); }
    void DeleteValue(const QString& key) { m_list.remove(key); }
    QString SearchValue(const QString& key) const { return m_list.search(key); }
    bool Contains(const QString& key) const { return m_list.contains(key); }
    qsizetype Count() const { return m_list.size(); }

    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    KeyedList<QString, QString> m_list;
};

} // namespace velmoro
