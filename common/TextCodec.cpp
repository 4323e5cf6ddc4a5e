#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace velmoro {

namespace {

const char* iconvName(TextCodec::Charset charset)
{
    switch (charset) {
    case TextCodec::Charset::Cp932:
        return "CP932";
    case TextCodec::Charset::EucJp:
        return "EUC-JP";
    case TextCodec::Charset::Utf8:
        return "UTF-8";
    }
    return "UTF-8";
}

// One iconv descriptor for the duration of a conversion.
class Iconv
{
public:
    Iconv(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Iconv()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Runs iconv over input, calling onBad(consumedSoFar) to skip and substitute whatever it cannot convert.
template <typename OnBad>
QByteArray convert(const Iconv& cd, const char* data, size_t size, OnBad onBad)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(size * 2 + 16));
    char buffer[4096];
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (truncated sequence at the end): substitute and skip.
        const size_t skip = onBad(out, in, inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
    return out;
}

} // namespace

QByteArray TextCodec::encode(const QString& text, Charset charset)
{
    if (charset == Charset::Utf8)
        return text.toUtf8();
    Iconv cd(iconvName(charset), "UTF-16LE");
    if (!cd.ok())
        return text.toLatin1();
    const auto* data = reinterpret_cast<const char*>(text.utf16());
    return convert(cd, data, static_cast<size_t>(text.size()) * 2, [](QByteArray& out, const char* in, size_t left) {
        out.append('?');
        // Skip a whole surrogate pair so one character gives one "?"; a lone surrogate is one unit.
        const auto unitAt = [in, left](size_t i) -> char16_t {
            return i + 1 < left
                ? static_cast<char16_t>(static_cast<unsigned char>(in[i]) | static_cast<unsigned char>(in[i + 1]) << 8)
                : 0;
        };
        const bool pair = QChar::isHighSurrogate(unitAt(0)) && QChar::isLowSurrogate(unitAt(2));
        return std::min<size_t>(left, pair ? 4 : 2);
    });
}

QString TextCodec::decode(const QByteArray& bytes, Charset charset)
{
    if (charset == Charset::Utf8)
        return QString::fromUtf8(bytes);
    Iconv cd("UTF-16LE", iconvName(charset));
    if (!cd.ok())
        return QString::fromLatin1(bytes);
    // Both sets keep ASCII as it is, and pages are mostly ASCII markup: copy ASCII runs directly and
    // convert only the runs of Japanese characters.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const qsizetype asciiStart = i;
        // Eight bytes at a time while none has its top bit set.
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, data + i, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        while (i < n && data[i] < 0x80)
            ++i;
        if (i > asciiStart)
            out += QLatin1StringView(bytes.constData() + asciiStart, i - asciiStart);
        const qsizetype runStart = i;
        while (i < n && data[i] >= 0x80) {
            // A code page 932 lead byte takes its trail byte with it, which may be ASCII-valued.
            const bool lead = charset == Charset::Cp932 && ((data[i] >= 0x81 && data[i] <= 0x9F) || data[i] >= 0xE0);
            i += lead ? 2 : 1;
        }
        i = std::min(i, n);
        if (i == runStart)
            continue;
        const QByteArray utf16 = convert(cd,
                                         bytes.constData() + runStart,
                                         static_cast<size_t>(i - runStart),
                                         [](QByteArray& bad, const char*, size_t) {
                                             bad.append("\xFD\xFF", 2); // U+FFFD little-endian
                                             return size_t{1};
                                         });
        out += QStringView(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
    }
    return out;
}

bool TextCodec::isValid(const QByteArray& bytes, Charset charset)
{
    Iconv cd("UTF-16LE", iconvName(charset));
    if (!cd.ok())
        return false;
    bool valid = true;
    convert(cd, bytes.constData(), static_cast<size_t>(bytes.size()), [&valid](QByteArray&, const char*, size_t) {
        valid = false;
        return size_t{1};
    });
    return valid;
}

} // namespace velmoro
