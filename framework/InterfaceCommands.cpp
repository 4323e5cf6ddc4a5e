/*
 * Each builder puts a command word first and its arguments after it, joined by IFCommandText, so
 * the receiving side can split them back with parse; commands without arguments return the bare
 * word.
 */
#include "InterfaceCommands.h"

#include "framework/CommandWords.h"
#include "framework/IFCommandText.h"

#include <QGuiApplication>

namespace velmoro::InterfaceCommands {

QString ifCmdData(const QString& keyword, const QString& indexKey, const Value& value)
{
    // A value travels as two lines, its type name and its text, giving five lines in all for the
    // receiver to rebuild it from.
    return IFCommandText::join({CommandWords::Data, keyword, indexKey, value.typeName(), value.toString()});
}

QString ifCmdMessage(const QString& text)
{
    return IFCommandText::join({CommandWords::Message, text});
}

QString ifCmdMsgBox(const QString& keyword, const QString& buttons, const QString& title, const QString& message)
{
    // Only buttons and title get defaults; the keyword and message go as given, even when empty.
    return IFCommandText::join({CommandWords::MessageBox,
                                keyword,
                                buttons.isEmpty() ? MessageBoxButtons::Ok : buttons,
                                title.isEmpty() ? QGuiApplication::applicationDisplayName() : title,
                                message});
}

QString ifCmdSaveFile(const QString& keyword, const QString& filter, const QString& initialPath)
{
    return IFCommandText::join({CommandWords::SaveFile, keyword, filter, initialPath});
}

QString ifCmdLoadFile(const QString& keyword, const QString& filter, const QString& initialPath)
{
    return IFCommandText::join({CommandWords::LoadFile, keyword, filter, initialPath});
}

QString ifCmdSelectDir(const QString& keyword, const QString& initialFolder)
{
    return IFCommandText::join({CommandWords::SelectDir, keyword, initialFolder});
}

QString ifCmdPrinterSetting()
{
    // Parsing a bare word yields it with no arguments, since the separator never appears.
    return CommandWords::PrinterSetting;
}

QString ifCmdFormModeless()
{
    return CommandWords::Modeless;
}

QString ifCmdFormModal()
{
    return CommandWords::Modal;
}

QString ifCmdFormTopMost()
{
    return CommandWords::TopMost;
}

QString ifCmdFormNoTopMost()
{
    return CommandWords::NotTopMost;
}

QString ifCmdVisible(bool visible)
{
    // The flag goes as the framework's true or false word, not a digit.
    return IFCommandText::join({CommandWords::Visible, visible ? CommandWords::True : CommandWords::False});
}

QString ifCmdChangeWindowState(int windowState)
{
    // The state goes as its decimal number, e.g. 2 becomes the line "2"; its meaning is left to
    // the receiver.
    return IFCommandText::join({CommandWords::ChangeWindowState, QString::number(windowState)});
}

QString ifCmdChangeTitle(const QString& title)
{
    return IFCommandText::join({CommandWords::ChangeTitle, title});
}

QString ifCmdCenterInScreen()
{
    return CommandWords::CenterInScreen;
}

QString ifCmdCenterInMDI(qint32 left, qint32 top, qint32 width, qint32 height)
{
    // Four decimal lines in left, top, width, height order: (10, 20, 800, 600) gives "10", "20",
    // "800", "600".
    return IFCommandText::join({CommandWords::CenterInMdi,
                                QString::number(left),
                                QString::number(top),
                                QString::number(width),
                                QString::number(height)});
}

QString ifCmdTaskTrayAdd(const QString& iconFile, const QString& tip)
{
    // Add, modify and NimModify differ only in their command word; icon file and tip go as given.
    return IFCommandText::join({CommandWords::TrayAdd, iconFile, tip});
}

QString ifCmdTaskTrayDelete()
{
    return CommandWords::TrayDelete;
}

QString ifCmdTaskTrayModify(const QString& iconFile, const QString& tip)
{
    return IFCommandText::join({CommandWords::TrayModify, iconFile, tip});
}

QString ifCmdTaskTrayNimModify(const QString& iconFile, const QString& tip)
{
    return IFCommandText::join({CommandWords::TrayNimModify, iconFile, tip});
}

QString ifCmdSetFocus()
{
    return CommandWords::SetFocus;
}

} // namespace velmoro::InterfaceCommands
