#pragma once

#include <QString>

namespace velmoro::SequentialReplace {

// Replace every occurrence of find by replacement, except occurrences that already sit inside an
// instance of the replacement (so LF -> CR LF can be applied to partly normalised text, and again).
// With replaceAll set every occurrence is replaced.
QString replaceText(const QString& text, const QString& find, const QString& replacement, bool replaceAll = false);

} // namespace velmoro::SequentialReplace
