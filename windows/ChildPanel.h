#pragma once

#include "base/Value.h"

#include <QSize>
#include <QWidget>

#include <memory>

namespace velmoro {

class FormBridge;
class ViewStateKeeper;

// What the panels inside the main window share: a bridge for a child window that the main logic shows
// one at a time, a design size the frame's sub-window opens at before the logic maximises it, and one
// widget that fills the panel but for a small margin. Members handle the data they are sent.
class ChildPanel : public QWidget
{
    Q_OBJECT
public:
    FormBridge* bridge() const { return m_bridge; }
    QSize sizeHint() const override { return m_designSize; }
    ~ChildPanel() override;

protected:
    // designWidth, designHeight: twips.
    ChildPanel(int designWidth, int designHeight, QWidget* parent);
    // The widget that fills the panel; set once it is built.
    void setFilling(QWidget* filling);
    // Keeps what the user arranges in the panel in the settings file at settingsPath ("": nowhere). It
    // writes last while the panel's controls still exist.
    ViewStateKeeper& keepArrangement(const QString& settingsPath);
    virtual void received(const QString& keyword, const QString& indexKey, const velmoro::Value& value) = 0;
    void resizeEvent(QResizeEvent* event) override;

private:
    FormBridge* m_bridge;
    QSize m_designSize;
    QWidget* m_filling = nullptr;
    std::unique_ptr<ViewStateKeeper> m_keeper;
};

} // namespace velmoro
