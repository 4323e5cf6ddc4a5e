#pragma once

#include <QString>

namespace velmoro::ChallengeHash {

// MD5 of text as 32 lower-case hex digits. Characters are taken as their Shift_JIS bytes (the site's
// character set): ASCII one byte per character, Japanese two.
QString mD5Hex(const QString& text);

// The response to a sign-in or bid challenge: MD5(MD5(password) + challenge).
QString challengeResponse(const QString& password, const QString& challenge);

} // namespace velmoro::ChallengeHash
