#include "InterfaceCommands.h"

#include "framework/CommandWords.h"
#include "framework/IFCommandText.h"

#include <QGuiApplication>

namespace velmoro::InterfaceCommands {

QString IFCmdData(const QString& keyword, const QString& indexKey, const Value& value)
{
    return IFCommandText::join({CommandWords::Data, keyword, indexKey, value.typeName(), value.toString()});
}

QString IFCmdMessage(const QString& text)
{
    return IFCommandText::join({CommandWords::Message, text});
}

QString IFCmdMsgBox(const QString& keyword, const QString& buttons, const QString& title, const QString& message)
{
    return IFCommandText::join({CommandWords::MessageBox,
                                keyword,
                                buttons.isEmpty() ? MessageBoxButtons::Ok : buttons,
                                title.isEmpty() ? QGuiApplication::applicationDisplayName() : title,
                                message});
}

QString IFCmdSaveFile(const QString& keyword, const QString& filter, const QString& initialPath)
{
    return IFCommandText::join({CommandWords::SaveFile, keyword, filter, initialPath});
}

QString IFCmdLoadFile(const QString& keyword, const QString& filter, const QString& initialPath)
{
    return IFCommandText::join({CommandWords::LoadFile, keyword, filter, initialPath});
}

QString IFCmdSelectDir(const QString& keyword, const QString& initialFolder)
{
    return IFCommandText::join({CommandWords::SelectDir, keyword, initialFolder});
}

QString IFCmdPrinterSetting()
{
    return CommandWords::PrinterSetting;
}

QString IFCmdFormModeless()
{
    return CommandWords::Modeless;
}

QString IFCmdFormModal()
{
    return CommandWords::Modal;
}

QString IFCmdFormTopMost()
{
    return CommandWords::TopMost;
}

QString IFCmdFormNoTopMost()
{
    return CommandWords::NotTopMost;
}

QString IFCmdVisible(bool visible)
{
    return IFCommandText::join({CommandWords::Visible, visible ? CommandWords::True : CommandWords::False});
}

QString IFCmdChangeWindowState(int windowState)
{
    return IFCommandText::join({CommandWords::ChangeWindowState, QString::number(windowState)});
}

QString IFCmdChangeTitle(const QString& title)
{
    return IFCommandText::join({CommandWords::ChangeTitle, title});
}

QString IFCmdCenterInScreen()
{
    return CommandWords::CenterInScreen;
}

QString IFCmdCenterInMDI(qint32 left, qint32 top, qint32 width, qint32 height)
{
    return IFCommandText::join({CommandWords::CenterInMdi,
                                QString::number(left),
                                QString::number(top),
                                QString::number(width),
                                QString::number(height)});
}

QString IFCmdTaskTrayAdd(const QString& iconFile, const QString& tip)
{
    return IFCommandText::join({CommandWords::TrayAdd, iconFile, tip});
}

QString IFCmdTaskTrayDelete()
{
    return CommandWords::TrayDelete;
}

QString IFCmdTaskTrayModify(const QString& iconFile, const QString& tip)
{
    return IFCommandText::join({CommandWords::TrayModify, iconFile, tip});
}

QString IFCmdTaskTrayNimModify(const QString& iconFile, const QString& tip)
{
    return IFCommandText::join({CommandWords::TrayNimModify, iconFile, tip});
}

QString IFCmdSetFocus()
{
    return CommandWords::SetFocus;
}

} // namespace velmoro::InterfaceCommands
