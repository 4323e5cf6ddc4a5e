#pragma once

#include <QString>

namespace velmoro::CharacterReferences {

// The text with the HTML character references a page writes in visible text ("&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;", "&nbsp;", "&#NNN;", "&#xHH;") turned into their characters, in one pass ("&amp;lt;"
// gives "&lt;"). A reference that is unknown or names no character stays as it stands.
QString decode(const QString& text);

} // namespace velmoro::CharacterReferences
