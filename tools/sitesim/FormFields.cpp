/*
 * Splits urlencoded text into name/value pairs, percent-decodes each half to bytes, then decodes
 * those bytes with the page's character set. Percent-decoding comes first so that a multi-byte
 * character sent as several %XX escapes reaches the charset decoder whole. Fields keep their order
 * and their duplicates, and lookups return the first match.
 */
#include "tools/sitesim/FormFields.h"

namespace velmoro::sitesim {

namespace {

// Returns -1 for a character that is not a hex digit, which makes the escape check fail.
int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

FormFields FormFields::parse(const QByteArray& encoded, PageEncoding encoding)
{
    FormFields result;
    for (const QByteArray& pair : encoded.split('&')) {
        // Empty pieces, as from "a=1&&b=2" or a trailing '&', are skipped.
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        // Splits at the first '=', so "a=b=c" gives name "a" and value "b=c". A piece without '='
        // becomes a name with an empty value.
        const QByteArray name = eq >= 0 ? pair.left(eq) : pair;
        const QByteArray value = eq >= 0 ? pair.mid(eq + 1) : QByteArray();
        result.m_fields.append(
            {PageCharset::decode(percentDecode(name), encoding), PageCharset::decode(percentDecode(value), encoding)});
    }
    return result;
}

QByteArray FormFields::percentDecode(QByteArray text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // '+' means a space, so a literal plus must arrive as %2B.
        if (ch == '+') {
            out.append(' ');
        } else if (ch == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // For example, "%4A" gives 4*16+10 = 74, the byte 'J'.
            out.append(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.append(ch);
        }
    }
    return out;
}

void FormFields::append(const FormFields& other)
{
    // The other fields are added after the existing ones, so value() still prefers a name already
    // present.
    m_fields.append(other.m_fields);
}

QString FormFields::value(const QString& name) const
{
    for (const auto& [key, value] : m_fields) {
        if (key == name)
            return value;
    }
    // An absent field and a field with an empty value both give an empty string; contains tells
    // them apart.
    return {};
}

bool FormFields::contains(const QString& name) const
{
    for (const auto& field : m_fields) {
        if (field.first == name)
            return true;
    }
    return false;
}

} // namespace velmoro::sitesim
