/*
 * Reads the site's watch-list page. pathAndQuery builds the request path, pageCount turns the
 * stated total into a page count, and auctionIds pulls IDs out of the list table with the
 * TagAnalyze cuts. Both readers return nothing usable from a page without the expected markers.
 */
#include "WatchListPage.h"

#include "auction/TagAnalyze.h"
#include "common/SequentialReplace.h"
#include "common/StringHelpers.h"

namespace velmoro::WatchListPage {

QString pathAndQuery(int page)
{
    return QStringLiteral("/jp/show/mystatus?apg=%1&s1=end&o1=a&select=watchlist&watchclosed=0&myaucpic=false")
        .arg(page);
}

std::optional<int> pageCount(const QString& page)
{
    const QString total = StringHelpers::trimSpaces(
        TagAnalyze::cutTag(TagAnalyze::cutoutPart(page, QStringLiteral("（合計："), QStringLiteral("件）"))));
    bool ok = false;
    // Commas are removed, so "1,234" reads as 1234, which gives 1234 / 50 + 1 = 25 pages. An exact
    // multiple such as 100 gives 3, one page more than needed. The cap is the largest qint16.
    const qint64 n = QString(total).remove(u',').toLongLong(&ok);
    if (!ok || n < 0 || total.isEmpty())
        return std::nullopt;
    return static_cast<int>(std::min<qint64>(n / 50 + 1, 32767));
}

QStringList auctionIds(const QString& page)
{
    // Line breaks are removed and &nbsp; becomes a space before the table is cut. The list is the
    // depth-4 table that contains "現在価格".
    QString text = SequentialReplace::replaceText(page, QStringLiteral("\r"), QString());
    text = SequentialReplace::replaceText(text, QStringLiteral("\n"), QString());
    text = SequentialReplace::replaceText(text, QStringLiteral("&nbsp;"), QStringLiteral(" "));
    const QString table = TagAnalyze::cutTable(text, QStringLiteral("現在価格"), 4);
    QStringList ids;
    if (table.isEmpty())
        return ids;
    for (const QString& row : TagAnalyze::getTRList(table, 1)) {
        const QString cell = StringHelpers::trimSpaces(TagAnalyze::cutTD(row, 1, 1));
        if (cell.isEmpty())
            continue;
        // The ID is the text from "value=" up to the next ">" in the row's first cell. Rows whose
        // value reads "選択" are skipped.
        const QString id = TagAnalyze::cutoutPart(cell, QStringLiteral("value="), QStringLiteral(">"));
        if (!id.isEmpty() && id != u"選択")
            ids << id;
    }
    return ids;
}

} // namespace velmoro::WatchListPage
