#pragma once

#include <QString>
#include <QStringList>

namespace velmoro {
class PageText;
}

namespace velmoro::TagAnalyze {

// Every field read from the site's pages is cut out with these substring scans; there is no HTML
// parser. Letters of markers and tags compare without regard to case; results keep the page's case.

// The text between the first start marker and the first end marker after it, blanks trimmed; "" when
// either is missing.
QString cutoutPart(const QString& text, const QString& startMarker, const QString& endMarker);
QString cutoutPart(const PageText& page, const QString& startMarker, const QString& endMarker);

// The text with every tag (a "<" up to the next ">") removed, blanks trimmed.
QString cutTag(const QString& text);

// The first table at depth (1 = outermost) whose text contains find (case-sensitive), from "<table"
// to the end of its "</table>"; "" when there is none.
QString cutTable(const QString& text, const QString& find, int depth);
QString cutTable(const PageText& page, const QString& find, int depth);

// The cellNumber-th cell (from 1) at depth, from "<td" to the end of its "</td>"; "" when fewer.
QString cutTD(const QString& text, int cellNumber, int depth);

// Every row at depth, from "<tr" to the end of its "</tr>", in page order. Entry 0 is always "".
QStringList getTRList(const QString& text, int depth);

} // namespace velmoro::TagAnalyze
