#pragma once

#include <QString>

#include <optional>

namespace velmoro::TextEncryption {

// Scrambles a password into printable ASCII that can stand as a settings value (no blanks, "=",
// quotes, "`" or ","). Any text round-trips, characters outside ASCII included. This only keeps the
// password from being read at a glance; it is not encryption.
QString encodePassword(const QString& clearText);

// Reverses encodePassword; nullopt when the text is damaged (the caller reports "Decode Error").
std::optional<QString> decodePassword(const QString& stored);

} // namespace velmoro::TextEncryption
