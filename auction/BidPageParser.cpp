#include "BidPageParser.h"

#include "auction/PageFields.h"
#include "auction/PageText.h"
#include "auction/TagAnalyze.h"
#include "common/StringFunc.h"

#include <QStringList>

namespace velmoro {

BidPageParser::BidPageParser(const QString& domain)
    : m_userMarker(domain + QStringLiteral("/jp/user/"))
{
}

QString BidPageParser::nameIn(const QString& piece) const
{
    return StringFunc::TrimSpaces(TagAnalyze::CutTag(TagAnalyze::CutoutPart(piece, m_userMarker, QStringLiteral("?"))));
}

BidPageInfo BidPageParser::Parse(const PageText& page) const
{
    BidPageInfo info;
    info.price = PageFields::ToCurrency(
        PageFields::Read(page, {{u"現在の価格：</TD>", u" 円</b>"}, {u"現在の価格：</font>", u" 円</b>"}}));
    info.quantity = PageFields::ToInt16(PageFields::Read(
        page, {{u"数量：</TD>", u"</TD>"}, {u"数量：</font></TD><TD><font color=000000>", u"</font></TD>"}}));
    info.bidUnit = PageFields::ToCurrency(
        PageFields::Read(page, {{u"入札単位：</TD>", u" 円</TD>"}, {u"入札単位：</font>", u" 円</font></TD>"}}));

    const auto appendFrom = [&](std::initializer_list<PageFields::MarkerPair> pairs) {
        for (const auto& [start, end] : pairs) {
            const QString t = StringFunc::TrimSpaces(
                TagAnalyze::CutoutPart(page, QString::fromUtf16(start), QString::fromUtf16(end)));
            if (t.isEmpty())
                continue;
            for (const QString& piece : t.split(QStringLiteral("<BR>")))
                PageFields::AppendName(info.highestBidders, nameIn(piece));
            return;
        }
    };
    appendFrom({{u"最高額入札者：</TD>", u"</TD>"}, {u"最高額入札者：</font></TD>", u"</TD>"}});
    if (StringFunc::TrimSpaces(info.highestBidders).isEmpty())
        appendFrom({{u"落札者：</TD>", u"</TD>"}});
    return info;
}

QString BidPageParser::BiddersFromHistory(const QString& historyPage) const
{
    const PageText history(historyPage);
    QString table;
    for (int depth : {1, 2, 3}) {
        table = TagAnalyze::CutTable(history, QStringLiteral("最終手動入札時刻"), depth);
        if (!table.isEmpty())
            break;
    }
    QString names;
    const QStringList rows = TagAnalyze::GetTRList(table, 1);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString cell = TagAnalyze::CutTD(rows.at(i), 1, 1);
        if (cell.isEmpty()
            || (!cell.contains(QStringLiteral("最高額入札者")) && !cell.contains(QStringLiteral("（落札者）"))))
            continue;
        PageFields::AppendName(names, nameIn(cell));
    }
    return names;
}

} // namespace velmoro
