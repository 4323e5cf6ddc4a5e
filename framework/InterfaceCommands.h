/*
 * Declares one free function per interface command, each returning a single text ready to send;
 * the argument-free ones return just their command word.
 */
#pragma once

#include "base/Value.h"

// Builders of the interface-command texts that logic classes send to windows.
namespace velmoro::InterfaceCommands {

// The value is flattened to text, so only what its type name and string form carry gets through.
QString ifCmdData(const QString& keyword, const QString& indexKey, const velmoro::Value& value);
QString ifCmdMessage(const QString& text);
// An empty title becomes the program title, empty buttons "OK".
QString ifCmdMsgBox(const QString& keyword, const QString& buttons, const QString& title, const QString& message);
QString ifCmdSaveFile(const QString& keyword, const QString& filter, const QString& initialPath);
QString ifCmdLoadFile(const QString& keyword, const QString& filter, const QString& initialPath);
QString ifCmdSelectDir(const QString& keyword, const QString& initialFolder);
QString ifCmdPrinterSetting();
QString ifCmdFormModeless();
QString ifCmdFormModal();
QString ifCmdFormTopMost();
QString ifCmdFormNoTopMost();
QString ifCmdVisible(bool visible);
// The state is a plain integer passed through without a range check.
QString ifCmdChangeWindowState(int windowState);
QString ifCmdChangeTitle(const QString& title);
QString ifCmdCenterInScreen();
// qint32 keeps every coordinate 32 bits wide, so the decimal text is the same on every platform.
QString ifCmdCenterInMDI(qint32 left, qint32 top, qint32 width, qint32 height);
// The three tray changes that take arguments share the same icon file and tip pair.
QString ifCmdTaskTrayAdd(const QString& iconFile, const QString& tip);
QString ifCmdTaskTrayDelete();
QString ifCmdTaskTrayModify(const QString& iconFile, const QString& tip);
QString ifCmdTaskTrayNimModify(const QString& iconFile, const QString& tip);
QString ifCmdSetFocus();

} // namespace velmoro::InterfaceCommands
