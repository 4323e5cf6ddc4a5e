#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

class QSystemTrayIcon;
class QWidget;

namespace velmoro {

// A window's icon in the desktop's notification area. Where the desktop has none, every action is a
// logged no-op.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    enum Action { Add = 0, Delete = 1, Modify = 2, ModifyHidden = 3 };

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Without an icon the window's own is used; without a tip the window's caption.
    void apply(int action, QWidget* window, const QIcon& icon, const QString& tip);
    bool isShown() const;

    // At most 100 characters, then what fits a 64-byte Shift_JIS field with its terminating NUL.
    static QString fitTip(const QString& tip);

Q_SIGNALS:
    void activated();

private:
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace velmoro
