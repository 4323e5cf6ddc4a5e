#include "LogWindow.h"

#include "controls/ControlColor.h"
#include "controls/LogBox.h"
#include "framework/FormBridge.h"
#include "framework/Twips.h"
#include "windows/PanelLayout.h"

namespace velmoro {

LogWindow::LogWindow(QWidget* parent)
    : QWidget(parent)
    , m_bridge(new FormBridge(this))
    , m_log(new LogBox(this))
{
    m_bridge->SetFormDesignType(FormBridge::ChildWindow);
    m_bridge->SetDefaultVisible(false);
    m_log->setObjectName(QStringLiteral("TX入札ログ"));
    m_log->setGdBackColor(ControlColor::HighlightText);
    resize(sizeHint());
    PanelLayout::FillWithMargin(*this, *m_log);

    connect(m_bridge, &FormBridge::DataReceive, this, &LogWindow::received);
}

void LogWindow::received(const QString& keyword, const QString&, const Value& value)
{
    // A line may hold its own line breaks (a site's answer); it goes in as it is.
    if (keyword == u"ログ")
        m_log->setValue(value.toString());
}

QSize LogWindow::sizeHint() const
{
    return QSize(Twips::toPixels(6810), Twips::toPixels(5685));
}

void LogWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!PanelLayout::IsMinimized(*this))
        PanelLayout::FillWithMargin(*this, *m_log);
}

} // namespace velmoro
