#include "MainPanelWindow.h"

#include "framework/FormBridge.h"
#include "framework/Twips.h"
#include "windows/AuctionListView.h"
#include "windows/PanelLayout.h"

namespace velmoro {

MainPanelWindow::MainPanelWindow(QWidget* parent)
    : QWidget(parent)
    , m_bridge(new FormBridge(this))
    , m_list(new AuctionListView(this))
{
    m_bridge->SetFormDesignType(FormBridge::ChildWindow);
    // The main logic shows the panels one at a time.
    m_bridge->SetDefaultVisible(false);
    m_list->setObjectName(QStringLiteral("LVオークション入札リスト"));
    resize(sizeHint());
    PanelLayout::FillWithMargin(*this, *m_list);

    connect(m_bridge, &FormBridge::DataReceive, this, &MainPanelWindow::received);
    connect(m_list, &SelectListView::Click, this, [this] {
        m_bridge->SendData(QStringLiteral("オークション入札リスト"), Value(m_list->value()));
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

QSize MainPanelWindow::sizeHint() const
{
    return QSize(Twips::toPixels(10875), Twips::toPixels(6345));
}

void MainPanelWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!PanelLayout::IsMinimized(*this))
        PanelLayout::FillWithMargin(*this, *m_list);
}

} // namespace velmoro
