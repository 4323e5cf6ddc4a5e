#pragma once

#include "framework/Value.h"

#include <QWidget>

namespace velmoro {

class FormBridge;
class LogBox;

// The bid log inside the main window: every "ログ" value becomes the newest line of its log box. The log
// lives in this window only; it starts empty at every run.
class LogWindow : public QWidget
{
    Q_OBJECT
public:
    // Area and interface keyword.
    static QString Keyword() { return QStringLiteral("ログ"); }

    explicit LogWindow(QWidget* parent = nullptr);

    FormBridge* Bridge() const { return m_bridge; }
    LogBox* Log() const { return m_log; }

    // The design size, which a frame's sub-window opens at before the logic maximises it.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void received(const QString& keyword, const QString& indexKey, const velmoro::Value& value);

    FormBridge* m_bridge;
    LogBox* m_log;
};

} // namespace velmoro
