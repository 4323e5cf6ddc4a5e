/*
 * Gives each panel its bridge, its design size converted from twips to pixels and used as its
 * first size, and a filling widget. The filling is laid out with a margin when set, and again on
 * each resize while the panel is not minimised.
 */
#include "ChildPanel.h"

#include "framework/FormBridge.h"
#include "framework/Twips.h"
#include "windows/PanelLayout.h"
#include "windows/ViewStateKeeper.h"

namespace velmoro {

ChildPanel::ChildPanel(int designWidth, int designHeight, QWidget* parent)
    : QWidget(parent)
    , m_bridge(new FormBridge(this))
    , m_designSize(Twips::toPixels(designWidth, this), Twips::toPixels(designHeight, this))
{
    m_bridge->setFormDesignType(FormBridge::ChildWindow);
    // The main logic shows the panels one at a time.
    m_bridge->setDefaultVisible(false);
    resize(m_designSize);
    // Data arriving through the bridge goes to the subclass's received override.
    connect(m_bridge, &FormBridge::dataReceived, this, [this](const QString& k, const QString& i, const Value& v) {
        received(k, i, v);
    });
}

ChildPanel::~ChildPanel() = default;

ViewStateKeeper& ChildPanel::keepArrangement(const QString& settingsPath)
{
    // The keeper is created on the first call only; later calls return the same keeper and ignore
    // settingsPath.
    if (!m_keeper)
        m_keeper = std::make_unique<ViewStateKeeper>(settingsPath);
    return *m_keeper;
}

void ChildPanel::setFilling(QWidget* filling)
{
    m_filling = filling;
    PanelLayout::fillWithMargin(*this, *m_filling);
}

void ChildPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_filling && !PanelLayout::isMinimized(*this))
        PanelLayout::fillWithMargin(*this, *m_filling);
}

} // namespace velmoro
