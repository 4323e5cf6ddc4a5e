#pragma once

#include "keywords/Areas.h"
#include "windows/ChildPanel.h"

namespace velmoro {

class AuctionListView;
class Container;
class NumericInputBox;
class SelectListView;
class PaneSplitter;

// The grouping panel inside the main window. Above the splitter bar: the auction list and the
// registration panel that puts the selected auction into group A to E and sets a group's purchase count.
// Below it: the grouped auctions and the count per group. Selections go to the panel's logic as data,
// the buttons as messages named like the button.
class GroupingWindow : public ChildPanel
{
    Q_OBJECT
public:
    // Area and interface keyword.
    static QString keyword() { return Areas::Grouping; }

    // settingsPath: where the lists' column widths and sort and the splitter bar are kept ("": not kept).
    explicit GroupingWindow(const QString& settingsPath = {}, QWidget* parent = nullptr);

    PaneSplitter* splitter() const { return m_splitter; }
    Container* groupingPane() const { return m_groupingPane; }
    Container* registrationPanel() const { return m_registration; }
    Container* groupListPane() const { return m_groupListPane; }
    AuctionListView* auctionList() const { return m_auctions; }
    SelectListView* groupingList() const { return m_grouped; }
    SelectListView* countList() const { return m_counts; }
    NumericInputBox* purchaseCount() const { return m_purchaseCount; }

protected:
    void received(const QString& keyword, const QString& indexKey, const velmoro::Value& value) override;

private:
    void buildRegistrationPanel();
    void arrangeGroupingPane();
    void arrangeGroupListPane();

    PaneSplitter* m_splitter;
    Container* m_groupingPane;
    AuctionListView* m_auctions;
    Container* m_registration;
    NumericInputBox* m_purchaseCount = nullptr;
    Container* m_groupListPane;
    SelectListView* m_grouped;
    SelectListView* m_counts;
};

} // namespace velmoro
