#pragma once

#include "keywords/Areas.h"
#include "windows/ChildPanel.h"

namespace velmoro {

class LogBox;

// The bid log inside the main window: every "ログ" value becomes the newest line of its log box. The
// main logic starts it with the end of the earlier runs' log, which it keeps in a file.
class LogWindow : public ChildPanel
{
    Q_OBJECT
public:
    // Area and interface keyword.
    static QString keyword() { return Areas::Log; }

    explicit LogWindow(QWidget* parent = nullptr);

    LogBox* log() const { return m_log; }

protected:
    void received(const QString& keyword, const QString& indexKey, const velmoro::Value& value) override;

private:
    LogBox* m_log;
};

} // namespace velmoro
