#pragma once

#include <QString>

#include <vector>

namespace velmoro::RowSort {

// One sort key of a list: a field and its direction, from "name [ASC|DESC]".
struct SortKey
{
    QString field;
    bool descending = false;
};

// "グループ ASC, 終了時間 ASC" -> keys in order; the direction is descending only for the word DESC.
std::vector<SortKey> parseSortSpec(const QString& spec);

// A row's value for one key: text compared by code unit, or a number compared numerically.
struct KeyValue
{
    bool numeric = false;
    double number = 0;
    QString text;
};

// Compares two key values of the same kind: <0, 0 or >0.
int compare(const KeyValue& a, const KeyValue& b);

// Orders positions 0..n-1 by the keys, the first key first; rows equal in every key keep their order.
// keys(row, k) gives row's value for key k.
template <typename KeysOf>
std::vector<int> stableOrder(int rows, const std::vector<SortKey>& spec, KeysOf keys);

} // namespace velmoro::RowSort

#include <algorithm>
#include <numeric>

template <typename KeysOf>
std::vector<int> velmoro::RowSort::stableOrder(int rows, const std::vector<SortKey>& spec, KeysOf keys)
{
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t k = 0; k < spec.size(); ++k) {
            const int c = compare(keys(a, k), keys(b, k));
            if (c != 0)
                return spec[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    return order;
}
