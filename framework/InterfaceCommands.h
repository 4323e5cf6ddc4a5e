#pragma once

#include "framework/Value.h"

// Builders of the interface-command texts that logic classes send to windows.
namespace velmoro::InterfaceCommands {

QString IFCmdData(const QString& keyword, const QString& indexKey, const velmoro::Value& value);
QString IFCmdMessage(const QString& text);
// An empty title becomes the program title, empty buttons "OK".
QString IFCmdMsgBox(const QString& keyword, const QString& buttons, const QString& title, const QString& message);
QString IFCmdSaveFile(const QString& keyword, const QString& filter, const QString& initialPath);
QString IFCmdLoadFile(const QString& keyword, const QString& filter, const QString& initialPath);
QString IFCmdSelectDir(const QString& keyword, const QString& initialFolder);
QString IFCmdPrinterSetting();
QString IFCmdFormModeless();
QString IFCmdFormModal();
QString IFCmdFormTopMost();
QString IFCmdFormNoTopMost();
QString IFCmdVisible(bool visible);
QString IFCmdChangeWindowState(int windowState);
QString IFCmdChangeTitle(const QString& title);
QString IFCmdCenterInScreen();
QString IFCmdCenterInMDI(qint32 left, qint32 top, qint32 width, qint32 height);
QString IFCmdTaskTrayAdd(const QString& iconFile, const QString& tip);
QString IFCmdTaskTrayDelete();
QString IFCmdTaskTrayModify(const QString& iconFile, const QString& tip);
QString IFCmdTaskTrayNimModify(const QString& iconFile, const QString& tip);
QString IFCmdSetFocus();

} // namespace velmoro::InterfaceCommands
