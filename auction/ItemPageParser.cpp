/*
 * Builds an ItemInfo by finding the labels an item page prints beside each field, trying each
 * known markup in turn, and parses the separate remaining-time text. Seller and bidder names are
 * cut from links to user pages on the domain given at construction.
 */
#include "ItemPageParser.h"

#include "auction/CharacterReferences.h"
#include "auction/PageFields.h"
#include "auction/PageText.h"
#include "auction/SiteAddresses.h"
#include "auction/TagAnalyze.h"
#include "common/StringHelpers.h"

namespace velmoro {

ItemPageParser::ItemPageParser(const QString& domain)
    : m_userMarker(domain + QStringLiteral("/jp/user/"))
{
}

QString ItemPageParser::getItemTitle(const PageText& page)
{
    const QString advice = QStringLiteral("利用者からのアドバイス");
    const qsizetype cut = PageText::indexOf(page.text(), advice);
    // A title is sought only before the advice heading, so no title is read when that heading is
    // missing or at the very start.
    if (cut <= 0)
        return {};
    // The font tag is found case-insensitively in the lowered copy, quoted form first, taking the
    // last one before the cut. Its offset is then reused on page.text(), so the title keeps its
    // case.
    const QStringView lowerHead = QStringView(page.lower()).left(cut);
    qsizetype at = PageText::lastIndexOf(lowerHead, u"<font size=\"+1\"");
    if (at < 0)
        at = PageText::lastIndexOf(lowerHead, u"<font size=+1");
    if (at < 0)
        return {};
    const QString head = page.text().mid(at, cut - at);
    // The page writes "&", "<" and ">" of a title as references; the user reads the characters.
    return StringHelpers::trimSpaces(CharacterReferences::decode(
        TagAnalyze::cutTag(TagAnalyze::cutoutPart(head, QStringLiteral("<B>"), QStringLiteral("</B>")))));
}

QString ItemPageParser::readSeller(const PageText& page) const
{
    for (const QString& find :
         {QStringLiteral("出品者の情報"), QStringLiteral("<FONT COLOR=\"000000\">出品者の情報</FONT>")}) {
        QString table = TagAnalyze::cutTable(page, find, 3);
        if (table.isEmpty())
            table = TagAnalyze::cutTable(page, find, 2);
        if (table.isEmpty())
            continue;
        // The seller runs from the user-page link prefix to the next '?'. The first label that
        // yields a non-empty name wins.
        const QString seller = TagAnalyze::cutoutPart(table, m_userMarker, QStringLiteral("?")).trimmed();
        if (!seller.isEmpty())
            return seller;
    }
    return {};
}

QString ItemPageParser::nameIn(const QString& piece) const
{
    const QString cut = TagAnalyze::cutoutPart(piece, m_userMarker, QStringLiteral("\">"));
    return StringHelpers::trimSpaces(StringHelpers::rTrimToken(cut, QStringLiteral("?")));
}

ItemInfo ItemPageParser::parse(const QString& auctionId, const PageText& page, const QString& remainPage) const
{
    ItemInfo info;
    info.auctionId = auctionId;
    info.title = getItemTitle(page);
    info.seller = readSeller(page);
    // Each pair gives the text before and after the value in one markup the page uses. For
    // example, the price lies between the price label and " 円</B>".
    info.price = PageFields::toCurrency(
        PageFields::read(page, {{u"現在の価格：</TD>", u" 円</B>"}, {u"現在の価格：</font>", u" 円</b>"}}));
    info.quantity = PageFields::toInt16(
        PageFields::read(page, {{u"数量：</FONT>", u"</FONT></TD>"}, {u"数量：</TD>", u"</TD>"}}));
    info.bids = PageFields::toInt16(
        PageFields::read(page, {{u"入札件数：</FONT>", u" <SMALL>"}, {u"入札件数：</TD>", u" <small>"}}));
    info.startPrice = PageFields::toCurrency(
        PageFields::read(page, {{u"開始価格：</FONT>", u" 円</FONT>"}, {u"開始価格：</TD>", u" 円</TD>"}}));
    info.bidUnit = PageFields::toCurrency(
        PageFields::read(page, {{u"入札単位：</FONT>", u" 円</FONT>"}, {u"入札単位：</TD>", u" 円</TD>"}}));
    info.startTime = PageFields::read(page, {{u"開始日時：</FONT>", u"</FONT></TD>"}, {u"開始日時：</TD>", u"</TD>"}});
    const QString end
        = PageFields::read(page, {{u"終了日時：</FONT>", u"</FONT></TD>"}, {u"終了日時：</TD>", u"</TD>"}});
    if (!end.isEmpty()) {
        // The end is stored in the fixed format the end time uses, while whether seconds were
        // shown is kept apart, so the page span can be a second or a minute.
        info.endTime = SiteAddresses::parseEndDateText(end).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        info.endSecondShown = SiteAddresses::secondsOfEndDateText(end);
    }
    info.autoExtension = !page.contains(u"自動延長はありません");
    // Reserve not met needs both the not-yet-reached text and the reserve label, in either tag
    // case.
    info.reserveNotMet = page.contains(u"まだ達していません。")
        && (page.contains(u"<B>最低落札価格</B>") || page.contains(u"<b>最低落札価格</b>"));
    info.remainingSeconds = PageFields::toInt32(StringHelpers::trimSpaces(remainPage));
    return info;
}

QString ItemPageParser::biddersFromItemPage(const PageText& page) const
{
    const auto name = [this](const QString& piece) { return nameIn(piece); };
    QString names = PageFields::namesFrom(page,
                                          {{u"最高額入札者：</FONT>", u"</SMALL></TD>"},
                                           {u"最高額入札者：</TD>", u"</TD>"},
                                           {u"最高額入札者：</font></TD>", u"</TD>"}},
                                          name);
    // The winner label is searched only when no highest-bidder name was found.
    if (StringHelpers::trimSpaces(names).isEmpty())
        names
            = PageFields::namesFrom(page, {{u"落札者：</FONT>", u"</SMALL></TD>"}, {u"落札者：</TD>", u"</TD>"}}, name);
    return names;
}

QString ItemPageParser::biddersFromHistory(const QString& historyPage) const
{
    // Each history cell's name is cut the same way as on the item page.
    return PageFields::namesFromHistory(
        historyPage, {3, 2, 1}, QStringLiteral("落札者"), [this](const QString& cell) { return nameIn(cell); });
}

} // namespace velmoro
