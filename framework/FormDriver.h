#pragma once

#include "framework/InterfaceDriver.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace velmoro {

class FormBridge;
class TrayIcon;

// The driver of framework windows: loads, shows and unloads a window for the interface manager, hands it
// values and messages through its FormBridge, and carries out the interface commands logic classes send.
class FormDriver : public InterfaceDriver
{
    Q_OBJECT
public:
    static const QString DriverName; // "VBForm"

    FormDriver();
    ~FormDriver() override;

    void setIFDriverBridge(std::unique_ptr<DriverBridge> bridge) override;
    void setInterface(const QString& decisionId,
                      const QString& areaKeyword,
                      const QString& ifKeyword,
                      std::unique_ptr<QWidget> window) override;
    void loadInterface() override;
    void loadComplete() override;
    void unloadInterface() override;
    void receiveIFCommand(const QString& command) override;
    void receiveData(const QString& keyword, const QString& indexKey, const velmoro::Value& value) override;

    // From the window's bridge to the window's area.
    void sendData(const QString& decisionId,
                  const QString& areaKeyword,
                  const QString& keyword,
                  const QString& indexKey,
                  const velmoro::Value& value);
    void sendMessage(const QString& decisionId, const QString& areaKeyword, const QString& message);

    QWidget* interface() const { return m_window; }
    // What is shown, moved and hidden: the window itself, or the frame's sub-window that holds it.
    QWidget* host() const { return m_host; }

    // What the last dialog of each kind left behind.
    QString msgboxReply() const { return m_msgboxReply; }
    QString saveKeyword() const { return m_saveKeyword; }
    QString savePath() const { return m_savePath; }
    QString openKeyword() const { return m_openKeyword; }
    QString openPath() const { return m_openPath; }

private:
    struct Command
    {
        QString word;
        int minArguments;
        int maxArguments; // -1: no upper limit
        std::function<void(FormDriver&, const QStringList&)> run;
    };
    static const std::vector<Command>& commands();

    FormBridge* bridge() const;
    void sendToArea(const QString& keyword, const QString& path);
    void placeInHost();
    void letEventsRun();

    void showMessageBox(const QString& keyword, const QString& buttons, const QString& title, const QString& message);
    void showSaveDialog(const QString& keyword, const QString& filter, const QString& initialPath);
    void showOpenDialog(const QString& keyword, const QString& filter, const QString& initialPath);
    void showFolderDialog(const QString& keyword, const QString& initialFolder);
    void showPrinterDialog();
    void showModeless();
    void showModal();
    void setTopMost(bool on);
    void setVisible(const QString& argument);
    void changeWindowState(const QString& argument);
    void changeTitle(const QString& title);
    void centerInScreen();
    void centerInMdi(const QStringList& arguments);
    void taskTray(int action, const QStringList& arguments);
    void setFocusToWindow();

    std::unique_ptr<DriverBridge> m_bridge;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_host;
    TrayIcon* m_tray;
    QString m_msgboxReply;
    QString m_saveKeyword;
    QString m_savePath;
    QString m_openKeyword;
    QString m_openPath;
};

} // namespace velmoro
