#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace velmoro {

// An insertion-ordered list with unique, case-sensitive keys: pushing an existing key replaces its
// payload in place, a new key is appended. The three keyed lists and the data bag's two-part list
// are this one container with different keys and payloads.
template <typename Key, typename Payload>
class KeyedList
{
public:
    struct Entry
    {
        Key key{};
        Payload payload{};
    };

    // Keys the list ignores on push (the empty key).
    static bool isBlank(const Key& key) { return key == Key{}; }

    void push(const Key& key, const Payload& payload)
    {
        if (isBlank(key))
            return;
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            m_entries[static_cast<size_t>(*it)].payload = payload;
            return;
        }
        m_index.insert(key, static_cast<qsizetype>(m_entries.size()));
        m_entries.push_back({key, payload});
    }

    // Removes and returns the first (shift) or last (pop) entry; a blank entry when the list is empty.
    Entry shift()
    {
        if (m_entries.empty())
            return {};
        Entry first = std::move(m_entries.front());
        m_entries.erase(m_entries.begin());
        reindex();
        return first;
    }

    Entry pop()
    {
        if (m_entries.empty())
            return {};
        Entry last = std::move(m_entries.back());
        m_entries.pop_back();
        m_index.remove(last.key);
        return last;
    }

    void remove(const Key& key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            return;
        m_entries.erase(m_entries.begin() + *it);
        reindex();
    }

    const Payload* find(const Key& key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_entries[static_cast<size_t>(*it)].payload;
    }

    Payload search(const Key& key) const
    {
        const Payload* p = find(key);
        return p ? *p : Payload{};
    }

    bool contains(const Key& key) const { return m_index.contains(key); }
    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }
    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    void reindex()
    {
        m_index.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries[i].key, static_cast<qsizetype>(i));
    }

    std::vector<Entry> m_entries;
    QHash<Key, qsizetype> m_index;
};

} // namespace velmoro
