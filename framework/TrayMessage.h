#pragma once

#include <QIcon>
#include <QObject>

class QSystemTrayIcon;

namespace velmoro {

// The tray icon's balloon: how a desktop without a notification service is told. The icon goes into
// the tray with the first message and stays there; where the desktop has no tray nothing is shown.
class TrayMessage : public QObject
{
    Q_OBJECT
public:
    explicit TrayMessage(QIcon icon, QObject* parent = nullptr);
    ~TrayMessage() override;

    // false where the desktop has no tray.
    bool show(const QString& title, const QString& text, bool urgent);

Q_SIGNALS:
    // The user clicked the icon.
    void activated();

private:
    QIcon m_icon;
    QSystemTrayIcon* m_tray = nullptr;
};

} // namespace velmoro
