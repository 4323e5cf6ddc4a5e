#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmoro {

// The settings file as its lines. Lines are kept as the bytes they were read as, so that a line this
// program does not understand (or that is not valid code page 932) survives every later write untouched;
// only lines the program changes are encoded anew. Sections and keys compare without letter case.
class IniDocument
{
public:
    // Reads path; a missing or unreadable file gives an empty document.
    static IniDocument load(const QString& path);
    // Reads path for changing it: a missing file gives an empty document, but one that exists and
    // cannot be read (no permission, I/O error, no file handles left) gives nullopt, logged, so that
    // nothing is ever written over it.
    static std::optional<IniDocument> read(const QString& path, QString* error = nullptr);

    // The first value of key in the first section named section; nullopt-like empty + false when absent.
    bool value(const QString& section, const QString& key, QString* out) const;
    // Every non-blank line of the section, trimmed, in file order.
    QStringList sectionLines(const QString& section) const;

    // Replaces the key's value in place, or adds the key at the end of its section, or the section at
    // the end of the file. Refuses (false) names and values that would break the line format.
    bool setValue(const QString& section, const QString& key, const QString& value);
    // Removes the key's line; false when it was not there.
    bool removeKey(const QString& section, const QString& key);

    // Writes the document with CR LF line ends, atomically and readable by the owner only.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    struct Line
    {
        QByteArray raw;
        QString text;
    };
    struct Range
    {
        qsizetype header = -1; // line index of "[section]"
        qsizetype end = -1; // one past the last line of the section
    };

    Range findSection(const QString& section) const;
    qsizetype findKey(const Range& range, const QString& key) const;
    static bool sectionName(const QString& line, QString* name);
    static bool keyOf(const QString& line, QString* key, QString* value);
    static Line makeLine(const QString& text);

    QList<Line> m_lines;
};

} // namespace velmoro
