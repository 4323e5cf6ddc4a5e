/*
 * Decodes HTML character references in one left-to-right scan. At each '&' it looks for a ';'
 * close enough, then resolves the name as a numeric code point or from a short table of named
 * entities. Anything it cannot resolve is copied through one character at a time.
 */
#include "CharacterReferences.h"

namespace velmoro::CharacterReferences {

namespace {

// Longer than any reference the decoder knows ("&#x10FFFF;").
constexpr qsizetype LongestReference = 10;

char32_t named(QStringView name)
{
    static const struct
    {
        const char16_t* name;
        char32_t character;
    } known[] = {{u"amp", U'&'}, {u"lt", U'<'}, {u"gt", U'>'}, {u"quot", U'"'}, {u"apos", U'\''}, {u"nbsp", U' '}};
    for (const auto& entry : known) {
        if (name.compare(QStringView(entry.name), Qt::CaseSensitive) == 0)
            return entry.character;
    }
    return 0;
}

char32_t numbered(QStringView digits)
{
    bool ok = false;
    const bool hex = digits.startsWith(u'x') || digits.startsWith(u'X');
    const uint code = hex ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
    // Zero, values above 0x10FFFF and surrogate halves give 0, so the reference is kept as
    // written; for example "&#xD800;" stays literally.
    const bool character = ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return character ? char32_t(code) : 0;
}

} // namespace

QString decode(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype semicolon = text.at(i) == u'&' ? text.indexOf(u';', i + 1) : -1;
        // Needs at least one character between '&' and ';', and the ';' no more than
        // LongestReference past the '&'. So "&;" or a distant ';' leaves the '&' as plain text.
        if (semicolon > i + 1 && semicolon - i <= LongestReference) {
            const QStringView name = QStringView(text).mid(i + 1, semicolon - i - 1);
            const char32_t character = name.startsWith(u'#') ? numbered(name.mid(1)) : named(name);
            if (character != 0) {
                out.append(QString::fromUcs4(&character, 1));
                i = semicolon + 1;
                continue;
            }
        }
        out.append(text.at(i));
        ++i;
    }
    return out;
}

} // namespace velmoro::CharacterReferences
