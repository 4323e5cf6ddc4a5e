/*
 * Keeps one QSystemTrayIcon, made on the first Add or Modify and only hidden on Delete, never
 * destroyed. Every call sets the icon and tip again. A click or a double-click on the icon becomes
 * the activated signal.
 */
#include "TrayIcon.h"

#include "common/TextCodec.h"

#include <QLoggingCategory>
#include <QSystemTrayIcon>
#include <QWidget>

namespace velmoro {

Q_LOGGING_CATEGORY(lcTray, "velmoro.tray")

namespace {
constexpr qsizetype TipCharacters = 100;
constexpr qsizetype TipBytes = 64 - 1;
} // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
{
}

TrayIcon::~TrayIcon() = default;

QString TrayIcon::fitTip(const QString& tip)
{
    // Cuts to 100 characters first, then drops the last character until the Shift_JIS form fits 63
    // bytes. For example, 40 double-byte characters make 80 bytes, so nine are chopped, leaving 31
    // characters at 62 bytes.
    QString fitted = tip.left(TipCharacters);
    while (!fitted.isEmpty() && TextCodec::toCp932(fitted).size() > TipBytes)
        fitted.chop(1);
    return fitted;
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void TrayIcon::apply(int action, QWidget* window, const QIcon& icon, const QString& tip)
{
    // An action outside 0 to 3 is ignored before any icon is made.
    if (action < Add || action > ModifyHidden)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCInfo(lcTray) << "the desktop has no notification area; tray action" << action << "ignored";
        return;
    }
    if (action == Delete) {
        if (m_icon)
            m_icon->hide();
        return;
    }
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                Q_EMIT activated();
        });
    }
    const QString caption = window ? window->windowTitle() : QString();
    m_icon->setIcon(!icon.isNull() || !window ? icon : window->windowIcon());
    m_icon->setToolTip(fitTip(tip.isEmpty() ? caption : tip));
    // Modify and ModifyHidden only update the icon and tip, so the icon keeps whatever visibility
    // it had.
    if (action == Add)
        m_icon->show();
}

} // namespace velmoro
