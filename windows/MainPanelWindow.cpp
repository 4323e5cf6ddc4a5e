/*
 * Fills the panel with a single auction list and keeps its arrangement under MainPanelList. It
 * sends the clicked row's value as the selected auction, and it applies the whole list, the
 * selection and the single row states that the logic sends.
 */
#include "MainPanelWindow.h"

#include "framework/FormBridge.h"

#include "keywords/PanelKeywords.h"
#include "windows/AccessibleNames.h"
#include "windows/AuctionListView.h"
#include "windows/ViewStateKeeper.h"
#include <QTreeView>

namespace velmoro {

MainPanelWindow::MainPanelWindow(const QString& settingsPath, QWidget* parent)
    : ChildPanel(10875, 6345, parent)
    , m_list(new AuctionListView(this))
{
    m_list->setObjectName(PanelKeys::AuctionListView);
    setFilling(m_list);
    AccessibleNames::name(*m_list, *m_list->view(), QStringLiteral("オークション入札リスト"));
    keepArrangement(settingsPath).keep(m_list, QStringLiteral("MainPanelList"));
    connect(m_list, &SelectListView::clicked, this, [this] {
        bridge()->sendData(PanelKeys::SelectedAuction, Value(m_list->value()));
    });
}

// Keywords other than these three are ignored; RowState changes only the row named by indexKey,
// without reloading the list.
void MainPanelWindow::received(const QString& keyword, const QString& indexKey, const Value& value)
{
    if (keyword == PanelKeys::AuctionList)
        m_list->setValueXML(value.toString());
    else if (keyword == PanelKeys::SelectedAuction)
        m_list->setValue(value.toString());
    else if (keyword == PanelKeys::RowState)
        m_list->setState(indexKey, value.toString());
}

} // namespace velmoro
