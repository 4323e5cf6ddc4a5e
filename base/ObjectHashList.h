/*
 * Wraps KeyedList with QString keys and shared_ptr payloads. Pushing a key that is already present
 * swaps the held pointer in place and keeps that key's position. shiftObject and popObject hand
 * back the removed Entry, and searchObject gives a null pointer on a miss.
 */
#pragma once

#include "base/KeyedList.h"

#include <memory>

namespace velmoro {

// Object references by key; the objects are shared, not copied.
template <typename T>
class ObjectHashList
{
public:
    using Entry = typename KeyedList<QString, std::shared_ptr<T>>::Entry;

    // KeyedList::push drops the empty key, so an object pushed under "" is not stored.
    void pushObject(const QString& key, std::shared_ptr<T> object) { m_list.push(key, std::move(object)); }
    Entry shiftObject() { return m_list.shift(); }
    Entry popObject() { return m_list.pop(); }
    void clear() { m_list.clear(); }
    void deleteObject(const QString& key) { m_list.remove(key); }
    std::shared_ptr<T> searchObject(const QString& key) const { return m_list.search(key); }
    qsizetype count() const { return m_list.size(); }

    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    KeyedList<QString, std::shared_ptr<T>> m_list;
};

} // namespace velmoro
