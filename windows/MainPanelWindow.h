#pragma once

#include "framework/Value.h"

#include <QWidget>

namespace velmoro {

class AuctionListView;
class FormBridge;

// The main panel inside the main window: the list of registered auctions. The main logic sends the
// whole list after every change and single state cells in between; the user's row selection goes to the
// panel's logic as "オークション入札リスト".
class MainPanelWindow : public QWidget
{
    Q_OBJECT
public:
    // Area and interface keyword.
    static QString Keyword() { return QStringLiteral("メインパネル"); }

    explicit MainPanelWindow(QWidget* parent = nullptr);

    FormBridge* Bridge() const { return m_bridge; }
    AuctionListView* AuctionList() const { return m_list; }

    // The design size, which a frame's sub-window opens at before the logic maximises it.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void received(const QString& keyword, const QString& indexKey, const velmoro::Value& value);

    FormBridge* m_bridge;
    AuctionListView* m_list;
};

} // namespace velmoro
