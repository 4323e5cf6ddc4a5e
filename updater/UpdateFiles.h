#pragma once

#include <QString>

namespace velmoro::UpdateFiles {

// The text after the last "/" of url (all of it without one), white space trimmed; "" for "".
QString fileNameOfURL(const QString& url);

// A name that can only mean a file directly in the program folder: not empty, not "." or "..",
// no "/" or "\" and no control characters.
bool isPlainFileName(const QString& name);

} // namespace velmoro::UpdateFiles
