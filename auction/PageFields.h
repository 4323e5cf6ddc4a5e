#pragma once

#include "base/Currency.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

namespace velmoro {

class PageText;

// How the site client reads one field of a page, shared by every page reader.
namespace PageFields {

using MarkerPair = std::pair<const char16_t*, const char16_t*>;

// The first non-empty reading of the marker pairs: cut between the markers, tags removed, white space
// trimmed.
QString read(const PageText& page, std::initializer_list<MarkerPair> pairs);

// Numeric text (digit grouping allowed) as currency; -1 for anything else.
Currency toCurrency(const QString& text);
// Numeric text as a 16- or 32-bit integer; -1 for anything else, 0 when too large for the type.
qint16 toInt16(const QString& text);
qint32 toInt32(const QString& text);

// Appends name to a ", "-separated list; the separator only stands between two non-empty parts.
void appendName(QString& list, const QString& name);

// Reads a user ID out of a piece of HTML (its link to the user's page).
using NameReader = std::function<QString(const QString& piece)>;

// The names listed under the first marker pair that gives any text, one per "<BR>"-separated piece.
QString namesFrom(const PageText& page, std::initializer_list<MarkerPair> pairs, const NameReader& nameIn);

// The names in the bid-history table (the first table holding "最終手動入札時刻" at the first of depths
// that has one) whose first cell marks them as highest bidder or as winnerMark.
QString namesFromHistory(const QString& historyPage,
                         std::initializer_list<int> depths,
                         const QString& winnerMark,
                         const NameReader& nameIn);

} // namespace PageFields
} // namespace velmoro
