/*
 * Decodes UTF-8 into UTF-16 byte by byte. A valid one-, two- or three-byte sequence becomes one
 * character. Any other byte becomes replacement, and that includes each byte of a cut-off or
 * four-byte sequence.
 */
#include "web/Utf8Converter.h"

namespace velmoro::Utf8Converter {

namespace {

bool isContinuation(unsigned char b)
{
    return b >= 0x80 && b <= 0xBF;
}

} // namespace

QString utf8ToString(const QByteArray& bytes, const QString& replacement)
{
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            out.append(QChar(lead));
            i += 1;
        } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && isContinuation(at(i + 1))) {
            // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, "é".
            out.append(QChar(static_cast<char16_t>((lead & 0x1F) << 6 | (at(i + 1) & 0x3F))));
            i += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && i + 2 < n && isContinuation(at(i + 1))
                   && isContinuation(at(i + 2))) {
            out.append(
                QChar(static_cast<char16_t>((lead & 0x0F) << 12 | (at(i + 1) & 0x3F) << 6 | (at(i + 2) & 0x3F))));
            i += 3;
        } else {
            // Only the lead byte is skipped here, so E3 81 at the end of the input gives two
            // replacements.
            out.append(replacement);
            i += 1;
        }
    }
    return out;
}

} // namespace velmoro::Utf8Converter
