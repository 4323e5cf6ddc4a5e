#pragma once

#include "common/CountdownTimer.h"

#include "base/Value.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>

class QMdiArea;

namespace velmoro {

class FormBridge;
class MainToolbar;
class Statusbar;

// The program's frame: the panels open inside it, the toolbar edits the auction to register, the
// status bar tells what the program is doing, and its timer drives the countdown.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 800;
    static constexpr int MinimumHeight = 600;

    // countdownSeconds: the interval "タイマーON" starts the timer with. settingsPath: where the window
    // keeps its geometry between runs ("" keeps nothing).
    MainWindow(std::function<int()> countdownSeconds, QString settingsPath);
    ~MainWindow() override;

    static QString titleText(int major, int minor, int revision);
    // The program's icon and the name of its desktop entry.
    static QIcon programIcon();
    static QString desktopFileName();

    FormBridge* bridge() const { return m_bridge; }
    MainToolbar* toolbar() const { return m_toolbar; }
    Statusbar* statusbar() const { return m_statusbar; }
    QMdiArea* panelArea() const { return m_panels; }
    const CountdownTimer& countdownTimer() const { return m_timer; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void wireToolbar();
    void addShortcuts();
    // Presses a toolbar button for a shortcut, as if it had been clicked.
    void pressButton(const QString& name);
    void onData(const QString& keyword, const QString& indexKey, const velmoro::Value& value);
    void onMessage(const QString& message);
    void restoreWindowGeometry();
    void saveWindowGeometry() const;

    std::function<int()> m_countdownSeconds;
    QString m_settingsPath;
    FormBridge* m_bridge;
    QMdiArea* m_panels;
    MainToolbar* m_toolbar;
    Statusbar* m_statusbar;
    CountdownTimer m_timer;
    bool m_shownOnce = false;
    bool m_activatedOnce = false;
    // Where in the toolbar the user was last, while they have not gone into a panel since.
    QPointer<QWidget> m_toolbarFocus;
    QPointer<QWidget> m_lastFocus;
};

} // namespace velmoro
