#pragma once

#include "base/KeyedList.h"
#include "base/Value.h"

#include <QHashFunctions>

namespace velmoro {

// A value per (keyword, index key); the data bag merges an area's levels with it. A "" keyword is
// ignored on push; a "" index key is an ordinary key part.
class KeywordValueTable
{
public:
    struct Key
    {
        QString keyword;
        QString indexKey;
        bool operator==(const Key&) const = default;
    };
    using Entry = KeyedList<Key, Value>::Entry;

    void pushValue(const QString& keyword, const QString& indexKey, const Value& value)
    {
        if (!keyword.isEmpty())
            m_list.push({keyword, indexKey}, value);
    }
    Entry shiftValue() { return m_list.shift(); }
    Entry popValue() { return m_list.pop(); }
    void deleteValue(const QString& keyword, const QString& indexKey) { m_list.remove({keyword, indexKey}); }
    Value searchValue(const QString& keyword, const QString& indexKey) const
    {
        return m_list.search({keyword, indexKey});
    }
    qsizetype count() const { return m_list.size(); }

    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    KeyedList<Key, Value> m_list;
};

inline size_t qHash(const KeywordValueTable::Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.keyword, key.indexKey);
}

} // namespace velmoro
