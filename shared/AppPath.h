#pragma once

#include <QString>

namespace velmoro::AppPath {

// The folder of the program file with exactly one trailing "/"; file names are built by appending to it.
QString getAppPath();

// folder with exactly one trailing "/" (several trailing separators collapse to one).
QString withTrailingSeparator(const QString& folder);

} // namespace velmoro::AppPath
