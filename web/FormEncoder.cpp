/*
 * Turns the entries of an HTMLFormInputList that belong to one form into a request: either a
 * urlencoded query, with values converted to the page's Japanese encoding, or a
 * multipart/form-data body. Both builders go through takeFields, which empties the list as it
 * walks it, so a list can be encoded only once and entries of other forms are lost.
 */
#include "web/FormEncoder.h"

#include "common/TextCodec.h"
#include "web/JapaneseCharsets.h"

#include <QStringList>

namespace velmoro::FormEncoder {

namespace {

bool isUnreserved(unsigned char b)
{
    // The bytes kept literally; every other byte except space becomes %XX.
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '*' || b == '-'
        || b == '.' || b == '_';
}

// The bytes of a value as the page's encoding sends them; a binary value goes as given.
QByteArray valueBytes(const FormValue& value, const QString& kanjiType)
{
    if (value.binary)
        return value.bytes;
    // Text is converted to CP932 first; EUC-JP bytes are then derived from those.
    const QByteArray sjis = TextCodec::toCp932(value.text);
    return kanjiType == QLatin1String("EUC") ? JapaneseCharsets::sjisToEuc(sjis) : sjis;
}

QByteArray multipartBytesOf(const FormValue& value)
{
    if (value.binary)
        return value.bytes;
    // A text value in a part with its own header goes out as its UTF-16LE code units.
    QByteArray units;
    // Each code unit is written low byte first: "A" (U+0041) gives 0x41 0x00.
    units.reserve(value.text.size() * 2);
    for (const QChar ch : value.text) {
        units.append(static_cast<char>(ch.unicode() & 0xFF));
        units.append(static_cast<char>(ch.unicode() >> 8));
    }
    return units;
}

template <typename Each>
void takeFields(HTMLFormInputList& inputs, const QString& formName, Each each)
{
    while (!inputs.isEmpty()) {
        const FormInput input = inputs.shiftInput();
        // Entries of other forms and entries without a field name are dropped, not kept for later.
        if (input.formName != formName || input.fieldName.isEmpty())
            continue;
        each(input);
    }
}

} // namespace

QString urlEncode(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    // At most three characters per byte.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Example: the bytes "a b&" give "a+b%26", and the byte 0xE3 gives "%E3" (hex[14],
        // hex[3]).
        if (b == ' ') {
            out.append(u'+');
        } else if (isUnreserved(b)) {
            out.append(QLatin1Char(c));
        } else {
            out.append(u'%');
            out.append(QLatin1Char(hex[b >> 4]));
            out.append(QLatin1Char(hex[b & 0x0F]));
        }
    }
    return out;
}

QString buildFormQuery(HTMLFormInputList& inputs, const QString& formName, QString& kanjiType)
{
    QStringList pairs;
    takeFields(inputs, formName, [&](const FormInput& input) {
        // Set in the caller's variable on the form's first field only, so a form with no fields
        // leaves it empty.
        if (kanjiType.isEmpty())
            kanjiType = QStringLiteral("SJIS");
        // Any other encoding name sends none of the form's fields, giving an empty query.
        if (kanjiType != QLatin1String("EUC") && kanjiType != QLatin1String("SJIS")
            && kanjiType != QLatin1String("UTF8"))
            return;
        // The field name goes out as it is; only the value is encoded.
        pairs.append(input.fieldName + u'=' + urlEncode(valueBytes(input.value, kanjiType)));
    });
    return pairs.join(u'&');
}

QByteArray buildMultipartBody(HTMLFormInputList& inputs, const QString& formName, const QString& boundary)
{
    // Each part begins with "--" + boundary, and the body ends with that line followed by "--".
    const QByteArray delimiter = "--" + TextCodec::toCp932(boundary);
    QByteArray body;
    takeFields(inputs, formName, [&](const FormInput& input) {
        body += delimiter + "\r\n";
        if (input.fieldName.contains(QLatin1String("\r\n"))) {
            // Nothing is written between the field name's line and the value, so any further
            // header lines and the blank line must come from the field name itself.
            body += "Content-Disposition: form-data; " + TextCodec::toCp932(input.fieldName) + "\r\n";
            body += multipartBytesOf(input.value);
        } else {
            body += "Content-Disposition: form-data; name=\"" + TextCodec::toCp932(input.fieldName) + "\"\r\n\r\n";
            // In the plain case text goes as CP932 and bytes unchanged.
            body += input.value.binary ? input.value.bytes : TextCodec::toCp932(input.value.text);
        }
        body += "\r\n";
    });
    body += delimiter + "--\r\n";
    return body;
}

} // namespace velmoro::FormEncoder
