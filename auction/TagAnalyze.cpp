/*
 * Cuts pieces out of page HTML by plain substring search. Positions are found in the lowered copy
 * that PageText provides, and the original text is sliced with them. cutoutPart works between two
 * markers, and cutTag drops each "<"…">" span. cutTable, cutTD and getTRList all run scan, which
 * pairs opening and closing tags of one kind with a stack and calls back for elements at a chosen
 * depth. Each public function catches any exception and returns an error text or a one-entry list.
 */
#include "TagAnalyze.h"

#include "auction/PageText.h"

#include <functional>
#include <vector>

namespace velmoro::TagAnalyze {

namespace {

// Only the space character is trimmed; tabs and line breaks stay.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// allowedAfterOpen lists the characters that may follow the tag name, so "<table>" and "<table "
// count while "<tablex" does not. Rows also accept CR and LF, as in "<tr\n".
struct Element
{
    const char16_t* open;
    const char16_t* close;
    const char16_t* allowedAfterOpen;
};

constexpr Element Table{u"<table", u"</table>", u" >"};
constexpr Element Cell{u"<td", u"</td>", u" >"};
constexpr Element Row{u"<tr", u"</tr>", u" \r\n>"};

// Finds needle at or after from, remembering the last hit so that the whole scan stays linear:
// "from" only grows, so a hit at or after it stays the next hit.
class Finder
{
public:
    Finder(const QString& haystack, QString needle)
        : m_haystack(haystack)
        , m_needle(std::move(needle))
    {
    }
    // A cached hit at or after from is returned without searching again. A -1 stays -1, because a
    // later from cannot find what an earlier one missed.
    qsizetype next(qsizetype from)
    {
        if (m_last == NotSearched || (m_last >= 0 && m_last < from))
            m_last = m_haystack.indexOf(m_needle, from);
        if (m_last < 0)
            m_last = -1;
        return m_last;
    }
    qsizetype length() const { return m_needle.size(); }

private:
    static constexpr qsizetype NotSearched = -2;
    const QString& m_haystack;
    QString m_needle;
    qsizetype m_last = NotSearched;
};

// Walks the elements of one kind in closing order; onElement(text) is called for every element that
// closes at the wanted depth and returns true to stop the walk.
void scan(const PageText& page, const Element& kind, int depth, const std::function<bool(const QString&)>& onElement)
{
    const QString& text = page.text();
    const QString& lower = page.lower();
    if (text.isEmpty())
        return;
    const QString allowed = QString::fromUtf16(kind.allowedAfterOpen);
    Finder opens(lower, QString::fromUtf16(kind.open));
    Finder closes(lower, QString::fromUtf16(kind.close));
    std::vector<qsizetype> stack;
    qsizetype from = 0;
    for (;;) {
        qsizetype o = opens.next(from);
        if (o >= 0) {
            const qsizetype after = o + opens.length();
            // An opening that ends the text or is followed by another character is ignored for
            // this round.
            if (after >= lower.size() || !allowed.contains(lower.at(after)))
                o = -1;
        }
        const qsizetype c = closes.next(from);
        // When no closing tag is left, the walk ends, even with openings still on the stack.
        if (c < 0)
            return;
        if (o >= 0 && o < c) {
            stack.push_back(o);
            // The extra 1 skips the character already checked after the tag name.
            from = o + opens.length() + 1;
            continue;
        }
        const qsizetype end = c + closes.length();
        // A closing tag with no opening is skipped. Depth is the stack size at the close, so with
        // "<table><table>x</table></table>" depth 2 yields the inner table, and depth 1 the whole.
        if (!stack.empty()) {
            if (static_cast<int>(stack.size()) == depth && onElement(text.mid(stack.back(), end - stack.back())))
                return;
            stack.pop_back();
        }
        from = end;
    }
}

} // namespace

QString cutoutPart(const QString& text, const QString& startMarker, const QString& endMarker)
{
    return cutoutPart(PageText(text), startMarker, endMarker);
}

QString cutoutPart(const PageText& page, const QString& startMarker, const QString& endMarker)
{
    try {
        const QString& text = page.text();
        if (text.isEmpty())
            return {};
        // The start marker is lowered too. The end marker is searched only after the end of the
        // start marker.
        const qsizetype p = PageText::indexOf(page.lower(), PageText::lowered(startMarker));
        if (p < 0)
            return {};
        const qsizetype begin = p + startMarker.size();
        const qsizetype q = PageText::indexOf(page.lower(), PageText::lowered(endMarker), begin);
        if (q < 0)
            return {};
        return trimBlanks(text.mid(begin, q - begin));
    } catch (...) {
        return QStringLiteral("ERROR!!(in CutoutPart Function)");
    }
}

QString cutTag(const QString& text)
{
    try {
        QString result;
        qsizetype copyFrom = 0;
        qsizetype tagStart = -1;
        // A new "<" replaces the pending one, so "a<b<c>d" becomes "a<bd". A ">" with no "<"
        // before it is kept.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (ch == u'<') {
                tagStart = i;
            } else if (ch == u'>' && tagStart >= 0) {
                result += QStringView(text).mid(copyFrom, tagStart - copyFrom);
                copyFrom = i + 1;
                tagStart = -1;
            }
        }
        result += QStringView(text).mid(copyFrom);
        return trimBlanks(result);
    } catch (...) {
        return QStringLiteral("ERROR!!(in CutTag Function)");
    }
}

QString cutTable(const QString& text, const QString& find, int depth)
{
    return cutTable(PageText(text), find, depth);
}

QString cutTable(const PageText& page, const QString& find, int depth)
{
    try {
        QString found;
        scan(page, Table, depth, [&](const QString& element) {
            // find is tested against the original-case element text.
            if (!element.contains(find))
                return false;
            found = element;
            return true;
        });
        return found;
    } catch (...) {
        return QStringLiteral("Error!! (in CutTable Function)");
    }
}

QString cutTD(const QString& text, int cellNumber, int depth)
{
    try {
        QString found;
        int count = 0;
        scan(PageText(text), Cell, depth, [&](const QString& element) {
            // Cells are counted in closing order across the whole text. A cellNumber of 0 or less
            // never matches and yields "".
            if (++count != cellNumber)
                return false;
            found = element;
            return true;
        });
        return found;
    } catch (...) {
        return QStringLiteral("Error!! (in CutTD Function)");
    }
}

QStringList getTRList(const QString& text, int depth)
{
    // The leading empty entry makes the real rows start at index 1. The callback returns false so
    // the whole text is walked.
    QStringList rows{QString()};
    try {
        scan(PageText(text), Row, depth, [&](const QString& element) {
            rows.append(element);
            return false;
        });
    } catch (...) {
        return {QString()};
    }
    return rows;
}

} // namespace velmoro::TagAnalyze
