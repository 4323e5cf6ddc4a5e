#pragma once

#include "keywords/Areas.h"
#include "windows/ChildPanel.h"

namespace velmoro {

class AuctionListView;

// The main panel inside the main window: the list of registered auctions. The main logic sends the
// whole list after every change and single state cells in between; the user's row selection goes to the
// panel's logic as "オークション入札リスト".
class MainPanelWindow : public ChildPanel
{
    Q_OBJECT
public:
    // Area and interface keyword.
    static QString keyword() { return Areas::MainPanel; }

    // settingsPath: where the list's column widths and sort are kept ("": not kept).
    explicit MainPanelWindow(const QString& settingsPath = {}, QWidget* parent = nullptr);

    AuctionListView* auctionList() const { return m_list; }

protected:
    void received(const QString& keyword, const QString& indexKey, const velmoro::Value& value) override;

private:
    AuctionListView* m_list;
};

} // namespace velmoro
