#pragma once

#include <QByteArray>
#include <QString>

namespace velmoro {

// Byte conversions of the character sets the site and the settings file use. Every conversion goes
// through here so that code page 932 means the same table everywhere (glibc's CP932, with the
// Microsoft mappings of NEC and IBM extensions and of the wave dash).
// Characters a set cannot hold become "?", undecodable bytes become U+FFFD; nothing throws.
class TextCodec
{
public:
    enum class Charset { Cp932, EucJp, Utf8 };

    static QByteArray encode(const QString& text, Charset charset);
    static QString decode(const QByteArray& bytes, Charset charset);

    static QByteArray toCp932(const QString& text) { return encode(text, Charset::Cp932); }
    static QString fromCp932(const QByteArray& bytes) { return decode(bytes, Charset::Cp932); }

    // True when every byte sequence of bytes is valid in charset.
    static bool isValid(const QByteArray& bytes, Charset charset);
};

} // namespace velmoro
