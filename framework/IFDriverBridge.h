#pragma once

#include "framework/Value.h"

#include <QPointer>

class QMdiArea;

namespace velmoro {

class IFDriver;
class IFManagerClass;

// The one way back from a driver to the interface manager.
class IFDriverBridge
{
public:
    explicit IFDriverBridge(IFManagerClass* manager);

    IFManagerClass* IFM() const { return m_manager; }
    IFDriver* Driver() const { return m_driver; }
    void SetDriver(IFDriver* driver) { m_driver = driver; }

    void SendData(const QString& decisionId,
                  const QString& areaKeyword,
                  const QString& keyword,
                  const QString& indexKey,
                  const velmoro::Value& value);
    void SendMessage(const QString& decisionId, const QString& areaKeyword, const QString& message);

    // The frame window's child-window area, shared by every driver of the manager.
    QMdiArea* FrameArea() const;
    void SetFrameArea(QMdiArea* area);

private:
    IFManagerClass* m_manager;
    IFDriver* m_driver = nullptr;
};

} // namespace velmoro
