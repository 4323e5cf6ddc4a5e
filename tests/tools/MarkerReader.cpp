/*
 * Reads page text by markers instead of parsing HTML. cutout takes what lies between two markers,
 * cutTag and trim clean the piece, and field chains all three. cutTable and elements walk nested
 * open and close markers, counting depth, and return a whole table or row.
 */
#include "MarkerReader.h"

namespace velmoro::sitesim::test {

using namespace Qt::StringLiterals;

// Both markers are found regardless of letter case, and the end only after the start. If either is
// missing the result is empty, and only ASCII spaces are trimmed from the piece.
QString MarkerReader::cutout(const QString& text, const QString& start, const QString& end)
{
    const qsizetype p = text.indexOf(start, 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    const qsizetype from = p + start.size();
    const qsizetype q = text.indexOf(end, from, Qt::CaseInsensitive);
    if (q < 0)
        return {};
    QString piece = text.mid(from, q - from);
    while (piece.startsWith(u' '))
        piece.remove(0, 1);
    while (piece.endsWith(u' '))
        piece.chop(1);
    return piece;
}

// Drops every <...> span. A later '<' restarts the tag, so a<b<c>d gives a<bd. A '>' with no '<'
// before it is kept, and an unclosed '<' keeps the rest of the text.
QString MarkerReader::cutTag(const QString& text)
{
    QString result;
    qsizetype copy = 0;
    qsizetype tagStart = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'<') {
            tagStart = i;
        } else if (text[i] == u'>' && tagStart >= 0) {
            result += text.mid(copy, tagStart - copy);
            copy = i + 1;
            tagStart = -1;
        }
    }
    result += text.mid(copy);
    return result.trimmed();
}

QString MarkerReader::trim(const QString& text)
{
    QString result = text;
    // Also strips U+3000, the ideographic space.
    auto isSpace
        = [](QChar ch) { return ch == u' ' || ch == QChar(0x3000) || ch == u'\t' || ch == u'\r' || ch == u'\n'; };
    while (!result.isEmpty() && isSpace(result.front()))
        result.remove(0, 1);
    while (!result.isEmpty() && isSpace(result.back()))
        result.chop(1);
    return result;
}

QString MarkerReader::field(const QString& text, const QString& start, const QString& end)
{
    return trim(cutTag(cutout(text, start, end)));
}

QString MarkerReader::cutTable(const QString& text, const QString& find, int depth)
{
    // Markers are sought in a lowercased copy, but the element is cut from, and matched against,
    // the original text, so find is case-sensitive.
    const QString lower = text.toLower();
    QList<qsizetype> open;
    qsizetype from = 0;
    for (;;) {
        qsizetype o = lower.indexOf(u"<table"_s, from);
        // A match counts as an opening only if a space or '>' follows "<table", so a longer tag
        // name is not taken for one.
        if (o >= 0 && o + 6 < lower.size() && lower[o + 6] != u' ' && lower[o + 6] != u'>')
            o = -1;
        const qsizetype c = lower.indexOf(u"</table>"_s, from);
        if (c < 0)
            return {};
        if (o >= 0 && o < c) {
            open.append(o);
            from = o + 7;
            continue;
        }
        // Tables close innermost first, and open.size() is the depth of the closing table, 1 for
        // the outermost. The first one at the wanted depth that contains find is returned. The
        // result is empty once no </table> is left.
        if (!open.isEmpty()) {
            const QString element = text.mid(open.last(), c + 8 - open.last());
            if (open.size() == depth && element.contains(find))
                return element;
            open.removeLast();
        }
        from = c + 8;
    }
}

QStringList MarkerReader::elements(const QString& text, const QString& open, const QString& close)
{
    QStringList list;
    const QString lower = text.toLower();
    qsizetype from = 0;
    int level = 0;
    qsizetype start = 0;
    for (;;) {
        // Markers are sought in the lowercased copy, so only lowercase open and close markers
        // match. Elements opened at level 1 are kept whole, including any nested ones. A stray
        // close is ignored, and an element still open when no close follows is dropped.
        const qsizetype o = lower.indexOf(open, from);
        const qsizetype c = lower.indexOf(close, from);
        if (c < 0)
            return list;
        if (o >= 0 && o < c) {
            if (++level == 1)
                start = o;
            from = o + open.size();
            continue;
        }
        if (level == 1)
            list.append(text.mid(start, c + close.size() - start));
        level = std::max(0, level - 1);
        from = c + close.size();
    }
}

QStringList MarkerReader::userNames(const QString& list)
{
    QStringList names;
    // The split on <BR> is case-sensitive, while cutout is not. Trailing '?' characters are cut
    // from each ID.
    for (const QString& piece : list.split(u"<BR>"_s)) {
        QString name = cutout(piece, u".auctions.example/jp/user/"_s, u"\">"_s);
        while (name.endsWith(u'?'))
            name.chop(1);
        if (!trim(name).isEmpty())
            names.append(trim(name));
    }
    return names;
}

} // namespace velmoro::sitesim::test
