#include "PageText.h"

#include <array>

namespace velmoro {

PageText::PageText(QString text)
    : m_text(std::move(text))
    , m_lower(lowered(m_text))
{
}

QString PageText::lowered(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const qsizetype n = text.size();
    // ASCII and full-width letters in 16-bit arithmetic without branches, so the loop vectorises...
    for (qsizetype i = 0; i < n; ++i) {
        const quint16 c = in[i];
        const quint16 ascii = static_cast<quint16>(c - 0x41u);
        const quint16 wide = static_cast<quint16>(c - 0xFF21u);
        dst[i] = static_cast<char16_t>(c + (ascii < 26 ? 32 : 0) + (wide < 26 ? 32 : 0));
    }
    // ...then the rare scripts with letter case: Latin, Greek, Cyrillic and the like below the CJK
    // block, and the Latin and Cyrillic extensions at A640.
    const auto rare = [](quint16 c) {
        return static_cast<quint16>(c - 0x80u) < 0x2F80u || static_cast<quint16>(c - 0xA640u) < 0x1C0u;
    };
    unsigned other = 0;
    for (qsizetype i = 0; i < n; ++i)
        other |= static_cast<unsigned>(static_cast<quint16>(in[i] - 0x80u) < 0x2F80u)
            | static_cast<unsigned>(static_cast<quint16>(in[i] - 0xA640u) < 0x1C0u);
    if (other) {
        for (qsizetype i = 0; i < n; ++i) {
            if (rare(in[i]))
                dst[i] = QChar(in[i]).toLower().unicode();
        }
    }
    return out;
}

qsizetype PageText::indexOf(QStringView haystack, QStringView needle, qsizetype from)
{
    const qsizetype m = needle.size();
    const qsizetype n = haystack.size();
    if (from < 0)
        from = 0;
    if (m < 4 || n - from < 256)
        return haystack.indexOf(needle, from);
    if (m > n - from)
        return -1;
    // Horspool's skip table on the low byte of each code unit: collisions only shorten skips.
    std::array<qsizetype, 256> skip;
    skip.fill(m);
    const char16_t* p = reinterpret_cast<const char16_t*>(needle.data());
    for (qsizetype i = 0; i < m - 1; ++i)
        skip[p[i] & 0xFF] = m - 1 - i;
    const char16_t* h = reinterpret_cast<const char16_t*>(haystack.data());
    const char16_t last = p[m - 1];
    for (qsizetype pos = from; pos <= n - m;) {
        const char16_t c = h[pos + m - 1];
        if (c == last && std::equal(p, p + m - 1, h + pos))
            return pos;
        pos += skip[c & 0xFF];
    }
    return -1;
}

qsizetype PageText::lastIndexOf(QStringView haystack, QStringView needle)
{
    const qsizetype m = needle.size();
    const qsizetype n = haystack.size();
    if (m < 4 || n < 256)
        return haystack.lastIndexOf(needle);
    if (m > n)
        return -1;
    // Horspool's method run backwards: the skip comes from the low byte of the unit before the window.
    std::array<qsizetype, 256> skip;
    skip.fill(m);
    const char16_t* p = reinterpret_cast<const char16_t*>(needle.data());
    for (qsizetype i = m - 1; i > 0; --i)
        skip[p[i] & 0xFF] = i;
    const char16_t* h = reinterpret_cast<const char16_t*>(haystack.data());
    const char16_t first = p[0];
    for (qsizetype pos = n - m; pos >= 0;) {
        const char16_t c = h[pos];
        if (c == first && std::equal(p + 1, p + m, h + pos + 1))
            return pos;
        pos -= skip[c & 0xFF];
    }
    return -1;
}

} // namespace velmoro
