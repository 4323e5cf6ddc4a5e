#pragma once

#include <QString>

#include <optional>

namespace velmoro::ProgramFolderPath {

// A path relative to the program folder as "/"-separated segments, "." segments and repeated "/"
// dropped. Nothing when it could leave the folder or mean something else on another system: empty,
// absolute, a ".." segment, a "\" or ":", a control character, or a trailing "/".
std::optional<QString> normalise(const QString& path);

// The first entry on the way from folder to relativePath (each folder between and the file itself)
// that is a symbolic link, as a path relative to folder; "" when there is none.
QString linkOnTheWay(const QString& folder, const QString& relativePath);

} // namespace velmoro::ProgramFolderPath
