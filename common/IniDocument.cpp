/*
 * Keeps the settings file as a list of lines, each with its raw bytes and its decoded text.
 * Lookups scan the decoded text for a bracketed section header and then the key lines up to the
 * next header; changes replace, insert or remove whole lines, each new line encoded to code page
 * 932. read refuses a file that exists but cannot be read, and save joins the raw bytes with CR LF
 * and writes them through AtomicFile, so unchanged lines go back byte for byte.
 */
#include "IniDocument.h"

#include "AtomicFile.h"
#include "TextCodec.h"

#include <QFile>
#include <QLoggingCategory>

namespace velmoro {

Q_LOGGING_CATEGORY(lcSettings, "velmoro.settings")

namespace {

// Only blanks and tabs are removed; other white space, such as a full-width space, stays part of
// the name or value.
QString trimmed(const QString& text)
{
    // The profile format trims blanks and tabs around names and values.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == u' ' || text.at(begin) == u'\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A NUL counts as well, since it would end the line for a reader that treats the value as a C
// string.
bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

} // namespace

IniDocument IniDocument::load(const QString& path)
{
    // The nullopt of an unreadable file becomes an empty document, so a caller that only reads
    // cannot tell it from a missing file.
    return read(path).value_or(IniDocument());
}

std::optional<IniDocument> IniDocument::read(const QString& path, QString* error)
{
    IniDocument doc;
    QFile file(path);
    // A missing file is not an error: an empty document lets the first setValue and save create
    // it.
    if (!file.exists())
        return doc;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // isOpen is false when open failed; error() also catches a failure during readAll.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // Read as empty, the next write would replace the password, the hosts and every registration.
        const QString why = path + QStringLiteral(" exists but cannot be read (") + file.errorString()
            + QStringLiteral("); nothing is written over it");
        qCWarning(lcSettings).noquote() << why;
        if (error)
            *error = why;
        return std::nullopt;
    }
    if (bytes.isEmpty())
        return doc;
    QList<QByteArray> raws = bytes.split('\n');
    // A file ending in a newline splits into a trailing empty piece; dropping it keeps save from
    // adding a blank line. Example: "a\nb\n" gives "a", "b", "" and keeps two lines, saved as
    // "a\r\nb\r\n".
    if (raws.last().isEmpty())
        raws.removeLast();
    int badLine = 0;
    for (qsizetype i = 0; i < raws.size(); ++i) {
        QByteArray raw = raws.at(i);
        // The CR of a CR LF ending is removed from both raw and text; save adds CR LF back to
        // every line.
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Only the first invalid line is remembered for the warning; every line is kept whatever
        // its bytes.
        if (!badLine && !TextCodec::isValid(raw, TextCodec::Charset::Cp932))
            badLine = static_cast<int>(i + 1);
        doc.m_lines.append({raw, TextCodec::fromCp932(raw)});
    }
    if (badLine)
        qCWarning(lcSettings).noquote() << path << "line" << badLine
                                        << "is not valid Shift_JIS text; such lines are kept as they are";
    return doc;
}

bool IniDocument::sectionName(const QString& line, QString* name)
{
    const QString t = trimmed(line);
    if (!t.startsWith(u'['))
        return false;
    // The name ends at the first "]" and anything after it is ignored. Example: "  [ Hosts ] x"
    // gives "Hosts".
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    *name = trimmed(t.mid(1, close - 1));
    return true;
}

bool IniDocument::keyOf(const QString& line, QString* key, QString* value)
{
    // The first "=" splits the line, so a value may hold "=" itself. Example: "k = a=b" gives key
    // "k" and value "a=b".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = trimmed(line.left(eq));
    if (value) {
        // Example: k = 'x y' reads as x y, while a value opening with " and closing with ' keeps
        // both quotes.
        QString v = trimmed(line.mid(eq + 1));
        // A value framed by a matching pair of quotes reads without them, as the profile API does.
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// The range ends at the next header of any name, so a later section with the same name is never
// searched.
IniDocument::Range IniDocument::findSection(const QString& section) const
{
    Range range;
    QString name;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!sectionName(m_lines.at(i).text, &name))
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(name, section))
            range.header = i;
    }
    // The last section of the file runs to its end.
    if (range.header >= 0)
        range.end = m_lines.size();
    return range;
}

// Lines without "=" are skipped; the first key of that name in the range wins.
qsizetype IniDocument::findKey(const Range& range, const QString& key) const
{
    QString name;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        if (keyOf(m_lines.at(i).text, &name, nullptr) && sameName(name, key))
            return i;
    }
    return -1;
}

bool IniDocument::value(const QString& section, const QString& key, QString* out) const
{
    const Range range = findSection(section);
    if (range.header < 0)
        return false;
    const qsizetype at = findKey(range, key);
    if (at < 0)
        return false;
    QString name;
    return keyOf(m_lines.at(at).text, &name, out);
}

QStringList IniDocument::sectionLines(const QString& section) const
{
    QStringList lines;
    const Range range = findSection(section);
    // When the section is absent header is -1 and the loop does not run, giving an empty list;
    // lines without "=" are included.
    for (qsizetype i = range.header + 1; range.header >= 0 && i < range.end; ++i) {
        const QString t = trimmed(m_lines.at(i).text);
        if (!t.isEmpty())
            lines.append(t);
    }
    return lines;
}

IniDocument::Line IniDocument::makeLine(const QString& text)
{
    return {TextCodec::toCp932(text), text};
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    // A line break or a misplaced bracket or "=" would let a value write entries of its own.
    if (section.isEmpty() || key.isEmpty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)
        || section.contains(u']') || key.contains(u'=') || trimmed(key).startsWith(u'[')) {
        qCWarning(lcSettings).noquote() << "refused to write settings entry" << section << "/" << key
                                        << ": a name or value holds a line break or a reserved character";
        return false;
    }
    const Line line = makeLine(key + u'=' + value);
    const Range range = findSection(section);
    // A missing section is appended after the last line of the file, together with its key, with
    // no blank line before it.
    if (range.header < 0) {
        m_lines.append(makeLine(u'[' + section + u']'));
        m_lines.append(line);
        return true;
    }
    const qsizetype at = findKey(range, key);
    if (at >= 0) {
        // The whole line is replaced, so the old spacing and quotes of that entry are not kept.
        m_lines[at] = line;
        return true;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    qsizetype insertAt = range.end;
    // Example: "[A]" at 2, "a=1" at 3, a blank line at 4 and "[B]" at 5 give end 5; insertAt steps
    // back to 4, so the new key goes at 4 and the blank line stays before "[B]".
    while (insertAt - 1 > range.header && trimmed(m_lines.at(insertAt - 1).text).isEmpty())
        --insertAt;
    m_lines.insert(insertAt, line);
    return true;
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    const Range range = findSection(section);
    if (range.header < 0)
        return false;
    const qsizetype at = findKey(range, key);
    if (at < 0)
        return false;
    // Only the first line with that key goes; a later duplicate in the same section stays.
    m_lines.removeAt(at);
    return true;
}

bool IniDocument::save(const QString& path, QString* error) const
{
    QByteArray bytes;
    // Every line, the last included, ends with CR LF.
    for (const Line& line : m_lines) {
        bytes += line.raw;
        bytes += "\r\n";
    }
    QString why;
    if (AtomicFile::write(path, bytes, 0600, &why))
        return true;
    qCWarning(lcSettings).noquote() << why;
    if (error)
        *error = why;
    return false;
}

} // namespace velmoro
