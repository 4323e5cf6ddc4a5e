#pragma once

#include <QString>

#include <optional>

namespace velmoro {

// The web page's password as the settings file keeps it: an Argon2id hash in libsodium's string form
// ("$argon2id$v=19$m=…"), salted, never the password itself.
namespace PasswordHash {

// Passwords shorter than this are refused: the page may be reachable from the whole home network.
inline constexpr int ShortestPassword = 8;
inline constexpr int LongestPassword = 128;

// Why password cannot be used, or nothing when it can.
std::optional<QString> refusal(const QString& password);
// The hash to store; nothing when libsodium could not make one (out of memory).
std::optional<QString> make(const QString& password);
// Whether password is the one hash was made from. Takes as long as making a hash: call it off the
// event loop's thread.
bool matches(const QString& hash, const QString& password);

} // namespace PasswordHash
} // namespace velmoro
