/*
 * Makes the tray icon with the first message that finds a tray, shows it then and keeps it. Every
 * later message only pops a balloon from it. A click or a double-click on the icon becomes
 * activated.
 */
#include "TrayMessage.h"

#include <QSystemTrayIcon>

namespace velmoro {

TrayMessage::TrayMessage(QIcon icon, QObject* parent)
    : QObject(parent)
    , m_icon(std::move(icon))
{
}

TrayMessage::~TrayMessage() = default;

bool TrayMessage::show(const QString& title, const QString& text, bool urgent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(m_icon, this);
        m_tray->setToolTip(QStringLiteral("Velmoro"));
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                Q_EMIT activated();
        });
        m_tray->show();
    }
    // Urgent messages get the warning icon, others the information icon.
    m_tray->showMessage(title, text, urgent ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
    return true;
}

} // namespace velmoro
