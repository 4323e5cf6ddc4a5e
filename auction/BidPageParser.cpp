/*
 * Reads the item page's price, quantity, bid unit and leading bidders, and reads bidder names from
 * the bid history page. Each field is tried under two label layouts, and the first one that reads
 * is used. Every name is cut out of a user link, which is found by the domain's "/jp/user/" path
 * and ends at "?".
 */
#include "BidPageParser.h"

#include "auction/PageFields.h"
#include "auction/PageText.h"
#include "auction/TagAnalyze.h"
#include "common/StringHelpers.h"

#include <QStringList>

namespace velmoro {

BidPageParser::BidPageParser(const QString& domain)
    : m_userMarker(domain + QStringLiteral("/jp/user/"))
{
}

QString BidPageParser::nameIn(const QString& piece) const
{
    // Tags and surrounding spaces are dropped from what lies between the user path and the "?", so
    // only the name text is left.
    return StringHelpers::trimSpaces(
        TagAnalyze::cutTag(TagAnalyze::cutoutPart(piece, m_userMarker, QStringLiteral("?"))));
}

BidPageInfo BidPageParser::parse(const PageText& page) const
{
    BidPageInfo info;
    info.price = PageFields::toCurrency(
        PageFields::read(page, {{u"現在の価格：</TD>", u" 円</b>"}, {u"現在の価格：</font>", u" 円</b>"}}));
    info.quantity = PageFields::toInt16(PageFields::read(
        page, {{u"数量：</TD>", u"</TD>"}, {u"数量：</font></TD><TD><font color=000000>", u"</font></TD>"}}));
    info.bidUnit = PageFields::toCurrency(
        PageFields::read(page, {{u"入札単位：</TD>", u" 円</TD>"}, {u"入札単位：</font>", u" 円</font></TD>"}}));

    const auto name = [this](const QString& piece) { return nameIn(piece); };
    info.highestBidders = PageFields::namesFrom(
        page, {{u"最高額入札者：</TD>", u"</TD>"}, {u"最高額入札者：</font></TD>", u"</TD>"}}, name);
    // When no leader shows, the winner's row is read instead, so an auction that has ended still
    // names who won it.
    if (StringHelpers::trimSpaces(info.highestBidders).isEmpty())
        PageFields::appendName(info.highestBidders, PageFields::namesFrom(page, {{u"落札者：</TD>", u"</TD>"}}, name));
    return info;
}

QString BidPageParser::biddersFromHistory(const QString& historyPage) const
{
    // Only history rows 1, 2 and 3 are read, and each cell goes through the same user-link cut as
    // the item page.
    return PageFields::namesFromHistory(
        historyPage, {1, 2, 3}, QStringLiteral("（落札者）"), [this](const QString& cell) { return nameIn(cell); });
}

} // namespace velmoro
