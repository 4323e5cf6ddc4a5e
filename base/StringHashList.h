/*
 * Wraps KeyedList<QString, QString>: a repeated key overwrites its string in place. Removal by
 * shiftValue or deleteValue rebuilds the whole index, while popValue removes only its own key.
 */
#pragma once

#include "base/KeyedList.h"

namespace velmoro {

// Strings by key; a miss gives "".
class StringHashList
{
public:
    using Entry = KeyedList<QString, QString>::Entry;

    void pushValue(const QString& key, const QString& value) { m_list.push(key, value); }
    Entry shiftValue() { return m_list.shift(); }
    Entry popValue() { return m_list.pop(); }
    void deleteValue(const QString& key) { m_list.remove(key); }
    QString searchValue(const QString& key) const { return m_list.search(key); }
    // Tells a stored "" apart from a missing key, which searchValue cannot do because both give
    // "".
    bool contains(const QString& key) const { return m_list.contains(key); }
    qsizetype count() const { return m_list.size(); }

    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    KeyedList<QString, QString> m_list;
};

} // namespace velmoro
