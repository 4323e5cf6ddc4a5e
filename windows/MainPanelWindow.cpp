#include "MainPanelWindow.h"

#include "framework/FormBridge.h"

#include "windows/AccessibleNames.h"
#include "windows/AuctionListView.h"
#include "windows/ViewStateKeeper.h"
#include <QTreeView>

namespace velmoro {

MainPanelWindow::MainPanelWindow(const QString& settingsPath, QWidget* parent)
    : ChildPanel(10875, 6345, parent)
    , m_list(new AuctionListView(this))
{
    m_list->setObjectName(QStringLiteral("LVオークション入札リスト"));
    setFilling(m_list);
    AccessibleNames::Name(*m_list, *m_list->view(), QStringLiteral("オークション入札リスト"));
    keepArrangement(settingsPath).keep(m_list, QStringLiteral("MainPanelList"));
    connect(m_list, &SelectListView::Click, this, [this] {
        Bridge()->SendData(QStringLiteral("オークション入札リスト"), Value(m_list->value()));
    });
}

void MainPanelWindow::received(const QString& keyword, const QString& indexKey, const Value& value)
{
    if (keyword == u"オークション入札リストXML")
        m_list->setValueXML(value.toString());
    else if (keyword == u"オークション入札リスト")
        m_list->setValue(value.toString());
    else if (keyword == u"入札リストXML状態")
        m_list->setState(indexKey, value.toString());
}

} // namespace velmoro
