/*
 * Turns the browser's address into an auction ID for the Main area: an arriving AccessUrl keyword
 * or a Refresh message reads the address back from the area, parses it, and sends the ID to Main
 * as its AuctionId column, followed by AuctionIdChanged; every other message goes on to the base
 * panel.
 */
#include "BrowserLogic.h"
#include "keywords/Areas.h"
#include "keywords/AuctionListColumns.h"
#include "keywords/BrowserKeywords.h"
#include "keywords/MainKeywords.h"

namespace velmoro {

QString BrowserLogic::auctionIdFromUrl(const QString& url)
{
    QString address = url;
    const qsizetype carried = address.indexOf(u"?http");
    // Skips the five characters of "?http", so only the carried address is searched for the
    // marker.
    if (carried >= 0)
        address = address.mid(carried + 5);
    const QString marker = QStringLiteral("/auction/");
    const qsizetype at = address.indexOf(marker);
    if (at < 0)
        return {};
    QString rest = address.mid(at + marker.size());
    // Anything after a further slash means a deeper page, not an item page.
    if (rest.isEmpty() || rest.contains(u'/'))
        return {};
    const qsizetype query = rest.indexOf(u'?');
    if (query >= 0)
        rest.truncate(query);
    return rest.trimmed();
}

BrowserLogic::BrowserLogic()
    : PanelLogic(keyword(), false)
{
}

void BrowserLogic::receiveData(const QString& keyword, const QString&, const Value&)
{
    if (keyword == BrowserKeys::AccessUrl)
        readAuctionIdFromUrl();
}

void BrowserLogic::receiveMessage(const QString& message)
{
    if (message == BrowserKeys::Refresh)
        readAuctionIdFromUrl();
    else
        PanelLogic::receiveMessage(message);
}

void BrowserLogic::readAuctionIdFromUrl()
{
    // The last address stays in the area, so a refresh tells "Main" the same ID again.
    const QString url = LMB.value(BrowserKeys::AccessUrl).toString();
    if (url.isEmpty())
        return;
    LMB.sendData(
        AuctionColumns::AuctionId, Value(auctionIdFromUrl(url)), QString(), Areas::Main, Placeholder::OwnDecisionId);
    LMB.sendMessage(MainMessages::AuctionIdChanged, Areas::Main);
}

} // namespace velmoro
