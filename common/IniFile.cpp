/*
 * Gives the settings file a profile-style interface of free functions. Each call loads the file
 * anew through IniDocument and reads or changes one entry or section; a change saves the whole
 * file straight back. Nothing is kept between calls.
 */
#include "IniFile.h"

#include "IniDocument.h"
#include "TextCodec.h"

namespace velmoro::IniFile {

namespace {

// Cut text to at most maxBytes bytes of its Shift_JIS form without splitting a character.
QString cutToBytes(const QString& text, int maxBytes)
{
    // A bufferSize of 1 or less leaves no room after the terminating byte, so the value is empty.
    if (maxBytes <= 0)
        return {};
    // When the whole value fits, it is returned without measuring each character.
    if (TextCodec::toCp932(text).size() <= maxBytes)
        return text;
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is measured as one character so that it is never split.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Example: "aあb" with maxBytes 2: "a" takes 1 byte, "あ" 2 more, 3 > 2 stops the loop,
        // giving "a".
        const int bytes = static_cast<int>(TextCodec::toCp932(text.mid(i, len)).size());
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i += len;
    }
    return text.left(i);
}

} // namespace

QString getIniValue(const QString& section, const QString& key, const QString& filePath, int bufferSize)
{
    QString value;
    if (!IniDocument::load(filePath).value(section, key, &value))
        return {};
    // The value ends at the first NUL, as it would in a C string buffer.
    const qsizetype nul = value.indexOf(QChar(0));
    if (nul >= 0)
        value.truncate(nul);
    return cutToBytes(value, bufferSize - 1);
}

bool setIniValue(const QString& section, const QString& key, const QString& value, const QString& filePath)
{
    std::optional<IniDocument> doc = IniDocument::read(filePath);
    // Short-circuits: nothing is saved when the file could not be read or the entry was refused.
    return doc && doc->setValue(section, key, value) && doc->save(filePath);
}

bool deleteIniKey(const QString& section, const QString& key, const QString& filePath)
{
    std::optional<IniDocument> doc = IniDocument::read(filePath);
    if (!doc)
        return false;
    // An absent key leaves the file unwritten and still counts as success.
    if (!doc->removeKey(section, key))
        return true;
    return doc->save(filePath);
}

bool getIniSection(const QString& section, const QString& filePath, QStringList& keys, QStringList& values)
{
    keys.clear();
    values.clear();
    for (const QString& piece : IniDocument::load(filePath).sectionLines(section)) {
        const qsizetype eq = piece.indexOf(u'=');
        // A line without "=" gives the whole line as both key and value.
        if (eq < 0) {
            keys.append(piece.trimmed());
            values.append(piece.trimmed());
        } else {
            keys.append(piece.left(eq).trimmed());
            values.append(piece.mid(eq + 1).trimmed());
        }
    }
    return !keys.isEmpty();
}

} // namespace velmoro::IniFile
