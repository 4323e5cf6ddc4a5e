#include "ItemPageParser.h"

#include "auction/PageText.h"
#include "auction/TagAnalyze.h"
#include "auction/YAuctionModule.h"
#include "common/StringFunc.h"
#include "framework/Value.h"

#include <cmath>
#include <limits>
#include <optional>

namespace velmoro {

namespace {

QString u16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Numeric texts (digit grouping allowed) give their value, anything else -1.
std::optional<double> number(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = Value(text).toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

Currency toCurrency(const QString& text)
{
    if (const auto c = Currency::parse(text))
        return *c;
    if (const auto d = number(text)) {
        if (const auto c = Currency::fromDouble(*d))
            return *c;
    }
    return Currency::fromYen(-1);
}

// A number too large for its field gives 0.
template <typename Int>
Int toInteger(const QString& text)
{
    const auto d = number(text);
    if (!d)
        return -1;
    const double r = std::nearbyint(*d);
    if (r < std::numeric_limits<Int>::min() || r > std::numeric_limits<Int>::max())
        return 0;
    return static_cast<Int>(r);
}

} // namespace

ItemPageParser::ItemPageParser(const QString& domain)
    : m_userMarker(domain + QStringLiteral("/jp/user/"))
{
}

QString ItemPageParser::readField(const PageText& page,
                                  std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs)
{
    for (const auto& [start, end] : pairs) {
        const QString value
            = StringFunc::TrimSpaces(TagAnalyze::CutTag(TagAnalyze::CutoutPart(page, u16(start), u16(end))));
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString ItemPageParser::GetItemTitle(const PageText& page)
{
    const QString advice = QStringLiteral("利用者からのアドバイス");
    const qsizetype cut = PageText::indexOf(page.text(), advice);
    if (cut <= 0)
        return {};
    const QStringView lowerHead = QStringView(page.lower()).left(cut);
    qsizetype at = lowerHead.lastIndexOf(u"<font size=\"+1\"");
    if (at < 0)
        at = lowerHead.lastIndexOf(u"<font size=+1");
    if (at < 0)
        return {};
    const QString head = page.text().mid(at, cut - at);
    return StringFunc::TrimSpaces(
        TagAnalyze::CutTag(TagAnalyze::CutoutPart(head, QStringLiteral("<B>"), QStringLiteral("</B>"))));
}

QString ItemPageParser::readSeller(const PageText& page) const
{
    for (const QString& find :
         {QStringLiteral("出品者の情報"), QStringLiteral("<FONT COLOR=\"000000\">出品者の情報</FONT>")}) {
        QString table = TagAnalyze::CutTable(page, find, 3);
        if (table.isEmpty())
            table = TagAnalyze::CutTable(page, find, 2);
        if (table.isEmpty())
            continue;
        const QString seller = TagAnalyze::CutoutPart(table, m_userMarker, QStringLiteral("?")).trimmed();
        if (!seller.isEmpty())
            return seller;
    }
    return {};
}

QString ItemPageParser::nameIn(const QString& piece) const
{
    const QString cut = TagAnalyze::CutoutPart(piece, m_userMarker, QStringLiteral("\">"));
    return StringFunc::TrimSpaces(StringFunc::RTrimToken(cut, QStringLiteral("?")));
}

void ItemPageParser::appendName(QString& list, const QString& name)
{
    if (!list.isEmpty() && !name.isEmpty())
        list += QStringLiteral(", ");
    list += name;
}

ItemInfo ItemPageParser::Parse(const QString& auctionId, const PageText& page, const QString& remainPage) const
{
    ItemInfo info;
    info.auctionId = auctionId;
    info.title = GetItemTitle(page);
    info.seller = readSeller(page);
    info.price
        = toCurrency(readField(page, {{u"現在の価格：</TD>", u" 円</B>"}, {u"現在の価格：</font>", u" 円</b>"}}));
    info.quantity
        = toInteger<qint16>(readField(page, {{u"数量：</FONT>", u"</FONT></TD>"}, {u"数量：</TD>", u"</TD>"}}));
    info.bids
        = toInteger<qint16>(readField(page, {{u"入札件数：</FONT>", u" <SMALL>"}, {u"入札件数：</TD>", u" <small>"}}));
    info.startPrice
        = toCurrency(readField(page, {{u"開始価格：</FONT>", u" 円</FONT>"}, {u"開始価格：</TD>", u" 円</TD>"}}));
    info.bidUnit
        = toCurrency(readField(page, {{u"入札単位：</FONT>", u" 円</FONT>"}, {u"入札単位：</TD>", u" 円</TD>"}}));
    info.startTime = readField(page, {{u"開始日時：</FONT>", u"</FONT></TD>"}, {u"開始日時：</TD>", u"</TD>"}});
    const QString end = readField(page, {{u"終了日時：</FONT>", u"</FONT></TD>"}, {u"終了日時：</TD>", u"</TD>"}});
    if (!end.isEmpty())
        info.endTime = YAuctionModule::ParseEndDateText(end).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    info.autoExtension = !page.contains(u"自動延長はありません");
    info.reserveNotMet = page.contains(u"まだ達していません。")
        && (page.contains(u"<B>最低落札価格</B>") || page.contains(u"<b>最低落札価格</b>"));
    info.remainingSeconds = toInteger<qint32>(StringFunc::TrimSpaces(remainPage));
    return info;
}

QString ItemPageParser::BiddersFromItemPage(const PageText& page) const
{
    const auto readList = [&](std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs) {
        QString names;
        for (const auto& [start, end] : pairs) {
            const QString t = StringFunc::TrimSpaces(TagAnalyze::CutoutPart(page, u16(start), u16(end)));
            if (t.isEmpty())
                continue;
            for (const QString& piece : t.split(QStringLiteral("<BR>")))
                appendName(names, nameIn(piece));
            break;
        }
        return names;
    };
    QString names = readList({{u"最高額入札者：</FONT>", u"</SMALL></TD>"},
                              {u"最高額入札者：</TD>", u"</TD>"},
                              {u"最高額入札者：</font></TD>", u"</TD>"}});
    if (StringFunc::TrimSpaces(names).isEmpty())
        names = readList({{u"落札者：</FONT>", u"</SMALL></TD>"}, {u"落札者：</TD>", u"</TD>"}});
    return names;
}

QString ItemPageParser::BiddersFromHistory(const QString& historyPage) const
{
    const PageText history(historyPage);
    QString table;
    for (int depth : {3, 2, 1}) {
        table = TagAnalyze::CutTable(history, QStringLiteral("最終手動入札時刻"), depth);
        if (!table.isEmpty())
            break;
    }
    QString names;
    const QStringList rows = TagAnalyze::GetTRList(table, 1);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString cell = TagAnalyze::CutTD(rows.at(i), 1, 1);
        if (cell.isEmpty()
            || (!cell.contains(QStringLiteral("最高額入札者")) && !cell.contains(QStringLiteral("落札者"))))
            continue;
        appendName(names, nameIn(cell));
    }
    return names;
}

} // namespace velmoro
