#pragma once

#include "engine/PanelLogic.h"
#include "keywords/Areas.h"

namespace velmoro {

// The logic of the browser panel ("Bidブラウザ"): a panel that also tells "Main" the auction ID of every
// address the browser goes to, so the toolbar can offer it.
class BrowserLogic : public PanelLogic
{
public:
    BrowserLogic();

    // Area and interface keyword.
    static QString keyword() { return Areas::Browser; }

    // The auction ID an address shows, or "" when it is not an item page. An address that carries
    // another address in its query ("?http...") is judged by the carried one.
    static QString auctionIdFromUrl(const QString& url);

    void receiveData(const QString& keyword, const QString& keyIndex, const velmoro::Value& value) override;
    void receiveMessage(const QString& message) override;

private:
    void readAuctionIdFromUrl();
};

} // namespace velmoro
