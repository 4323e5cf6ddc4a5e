/*
 * Converts text between EUC-JP and Shift_JIS by arithmetic on each byte pair, not by a table.
 * eucToSjis also widens each CR and each LF to CR LF and drops the EUC-JP prefix of half-width
 * katakana; sjisToEuc puts that prefix back. Neither keeps state or reports malformed input: such
 * bytes are passed on or mapped by the same arithmetic.
 */
#include "web/JapaneseCharsets.h"

namespace velmoro::JapaneseCharsets {

namespace {

constexpr unsigned char CR = 0x0D;
constexpr unsigned char LF = 0x0A;
constexpr unsigned char SingleShift2 = 0x8E; // EUC-JP prefix of a half-width katakana byte

unsigned char byteAt(const QByteArray& bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes.at(i));
}

} // namespace

QByteArray eucToSjis(const QByteArray& euc)
{
    QByteArray out;
    // The extra eighth leaves room for line ends growing from one byte to two.
    out.reserve(euc.size() + euc.size() / 8);
    const qsizetype n = euc.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c1 = byteAt(euc, i);
        if (c1 < 0x80) {
            // CR and LF are widened one at a time, so a CR LF pair in the input comes out as two
            // CR LF line ends.
            if (c1 == CR || c1 == LF)
                out.append("\r\n", 2);
            else
                out.append(static_cast<char>(c1));
            continue;
        }
        // A lead byte cut off at the end of the page is passed on for the decoder to flag, not lost.
        if (i + 1 >= n) {
            out.append(static_cast<char>(c1));
            break;
        }
        const unsigned char c2 = byteAt(euc, ++i);
        if (c1 == SingleShift2) {
            out.append(static_cast<char>(c2));
            continue;
        }
        // EUC-JP 0xB0 0xA1: first = (0xB0 + 97) / 2 = 0x88, and since 0xB0 is even, second = 0xA1
        // - 2 = 0x9F, giving Shift_JIS 0x88 0x9F.
        unsigned int first = c1 <= 0xDE ? (c1 + 97u) / 2u : (c1 + 225u) / 2u;
        if (c1 == 0xFF)
            first = 0;
        unsigned int second;
        // Odd lead bytes shift the trail down by 0x61 and skip 0x7F: 0xA1 0xA1 gives 0x81 0x40, a
        // trail of 0xE0 gives 0x80, and a trail below 0x61 gives 0.
        if (c1 % 2 == 1) {
            second = c2 < 0x61 ? 0u : c2 - 0x61u;
            if (second > 0x7E)
                ++second;
        } else {
            second = c2 - 2u;
        }
        out.append(static_cast<char>(first & 0xFF));
        out.append(static_cast<char>(second & 0xFF));
    }
    return out;
}

QByteArray sjisToEuc(const QByteArray& sjis)
{
    QByteArray out;
    out.reserve(sjis.size() + sjis.size() / 4);
    const qsizetype n = sjis.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char lead = byteAt(sjis, i);
        // Half-width katakana, taken here as 0xA0 to 0xDF, gets the EUC-JP single-shift byte 0x8E
        // in front.
        if (lead >= 0xA0 && lead <= 0xDF) {
            out.append(static_cast<char>(SingleShift2));
            out.append(static_cast<char>(lead));
            continue;
        }
        // A lead byte without a partner (end of data) stays a single byte.
        if (lead < 0x81 || i + 1 >= n || byteAt(sjis, i + 1) < 0x40) {
            out.append(static_cast<char>(lead));
            continue;
        }
        const unsigned char trail = byteAt(sjis, ++i);
        if (trail > 0xFC) {
            out.append("\0\0", 2);
            continue;
        }
        // Reverses eucToSjis: 0x88 0x9F has trail >= 0x9F, so first = 2 * 0x88 - 96 = 0xB0 and
        // second = 0x9F + 2 = 0xA1; leads outside 0x81-0x9F and 0xE0-0xEF give first 0.
        const bool upperHalf = trail >= 0x9F;
        unsigned int first = 0;
        if (lead >= 0x81 && lead <= 0x9F)
            first = 2u * lead - (upperHalf ? 96u : 97u);
        else if (lead >= 0xE0 && lead <= 0xEF)
            first = 2u * lead - (upperHalf ? 224u : 225u);
        unsigned int second;
        if (trail <= 0x7F)
            second = trail + 0x61u;
        else if (trail <= 0x9E)
            second = trail + 0x60u;
        else
            second = trail + 2u;
        out.append(static_cast<char>(first & 0xFF));
        out.append(static_cast<char>(second & 0xFF));
    }
    return out;
}

} // namespace velmoro::JapaneseCharsets
