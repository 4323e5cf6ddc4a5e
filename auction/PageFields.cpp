/*
 * Turns an auction page's marked-up text into field values: read and namesFrom cut text between
 * marker pairs with TagAnalyze, the number helpers convert it, and namesFromHistory walks the
 * bid-history table row by row. Failures give empty text or -1 rather than stopping a parse.
 */
#include "PageFields.h"

#include "auction/PageText.h"
#include "auction/TagAnalyze.h"
#include "base/Value.h"
#include "common/StringHelpers.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace velmoro::PageFields {

namespace {

// Empty text is refused before Value sees it; otherwise the result is whatever Value reads as a
// double, nullopt when it reports failure.
std::optional<double> number(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = Value(text).toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

template <typename Int>
Int toInteger(const QString& text)
{
    const auto d = number(text);
    if (!d)
        return -1;
    // Rounded to nearest, so "12.6" gives 13; a value outside the type, such as 40000 for qint16,
    // gives 0 instead of a wrapped number.
    const double r = std::nearbyint(*d);
    if (r < std::numeric_limits<Int>::min() || r > std::numeric_limits<Int>::max())
        return 0;
    return static_cast<Int>(r);
}

} // namespace

QString read(const PageText& page, std::initializer_list<MarkerPair> pairs)
{
    // Pairs are tried in order; a cut that holds only tags or spaces counts as missing, and the
    // next pair is tried.
    for (const auto& [start, end] : pairs) {
        const QString value = StringHelpers::trimSpaces(
            TagAnalyze::cutTag(TagAnalyze::cutoutPart(page, QString::fromUtf16(start), QString::fromUtf16(end))));
        if (!value.isEmpty())
            return value;
    }
    return {};
}

Currency toCurrency(const QString& text)
{
    // The currency's own parser goes first; plain numeric text is only the fallback.
    if (const auto c = Currency::parse(text))
        return *c;
    if (const auto d = number(text)) {
        if (const auto c = Currency::fromDouble(*d))
            return *c;
    }
    return Currency::fromYen(-1);
}

qint16 toInt16(const QString& text)
{
    return toInteger<qint16>(text);
}

qint32 toInt32(const QString& text)
{
    return toInteger<qint32>(text);
}

void appendName(QString& list, const QString& name)
{
    // Examples: "" + "a" gives "a", "a" + "" stays "a", "a" + "b" gives "a, b".
    if (!list.isEmpty() && !name.isEmpty())
        list += QStringLiteral(", ");
    list += name;
}

QString namesFrom(const PageText& page, std::initializer_list<MarkerPair> pairs, const NameReader& nameIn)
{
    QString names;
    for (const auto& [start, end] : pairs) {
        // Tags are kept here, unlike read, because nameIn needs the user link; only the first pair
        // that gives text is used.
        const QString t = StringHelpers::trimSpaces(
            TagAnalyze::cutoutPart(page, QString::fromUtf16(start), QString::fromUtf16(end)));
        if (t.isEmpty())
            continue;
        for (const QString& piece : t.split(QStringLiteral("<BR>")))
            appendName(names, nameIn(piece));
        break;
    }
    return names;
}

QString namesFromHistory(const QString& historyPage,
                         std::initializer_list<int> depths,
                         const QString& winnerMark,
                         const NameReader& nameIn)
{
    const PageText history(historyPage);
    QString table;
    for (int depth : depths) {
        table = TagAnalyze::cutTable(history, QStringLiteral("最終手動入札時刻"), depth);
        if (!table.isEmpty())
            break;
    }
    QString names;
    const QStringList rows = TagAnalyze::getTRList(table, 1);
    // Row 0 is the table's header.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString cell = TagAnalyze::cutTD(rows.at(i), 1, 1);
        // Only rows whose first cell marks a highest bidder or carries winnerMark add a name.
        if (cell.isEmpty() || (!cell.contains(QStringLiteral("最高額入札者")) && !cell.contains(winnerMark)))
            continue;
        appendName(names, nameIn(cell));
    }
    return names;
}

} // namespace velmoro::PageFields
