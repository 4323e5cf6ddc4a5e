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

    void SetIFDriverBridge(std::unique_ptr<DriverBridge> bridge) override;
    void SetInterface(const QString& decisionId,
                      const QString& areaKeyword,
                      const QString& ifKeyword,
                      std::unique_ptr<QWidget> window) override;
    void LoadInterface() override;
    void LoadComplete() override;
    void UnloadInterface() override;
    void ReceiveIFCommand(const QString& command) override;
    void ReceiveData(const QString& keyword, const QString& indexKey, const velmoro::Value& value) override;

    // From the window's bridge to the window's area.
    void SendData(const QString& decisionId,
                  const QString& areaKeyword,
                  const QString& keyword,
                  const QString& indexKey,
                  const velmoro::Value& value);
    void SendMessage(const QString& decisionId, const QString& areaKeyword, const QString& message);

    QWidget* Interface() const { return m_window; }
    // What is shown, moved and hidden: the window itself, or the frame's sub-window that holds it.
    QWidget* Host() const { return m_host; }

    // What the last dialog of each kind left behind.
    QString MsgboxReply() const { return m_msgboxReply; }
    QString SaveKeyword() const { return m_saveKeyword; }
    QString SavePath() const { return m_savePath; }
    QString OpenKeyword() const { return m_openKeyword; }
    QString OpenPath() const { return m_openPath; }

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

    void ShowMessageBox(const QString& keyword, const QString& buttons, const QString& title, const QString& message);
    void ShowSaveDialog(const QString& keyword, const QString& filter, const QString& initialPath);
    void ShowOpenDialog(const QString& keyword, const QString& filter, const QString& initialPath);
    void ShowFolderDialog(const QString& keyword, const QString& initialFolder);
    void ShowPrinterDialog();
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
