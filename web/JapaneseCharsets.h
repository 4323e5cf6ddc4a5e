#pragma once

#include <QByteArray>

namespace velmoro::JapaneseCharsets {

// JIS X 0208 arithmetic between EUC-JP and Shift_JIS. These are the program's own byte rules (line
// ends widened, half-width katakana, odd lead bytes), so they are not routed through iconv.
QByteArray eucToSjis(const QByteArray& euc);
QByteArray sjisToEuc(const QByteArray& sjis);

} // namespace velmoro::JapaneseCharsets
