#include "InterfaceCommands.h"

#include "framework/IFCommandText.h"

#include <QGuiApplication>

namespace velmoro::InterfaceCommands {

QString IFCmdData(const QString& keyword, const QString& indexKey, const Value& value)
{
    return IFCommandText::join({QStringLiteral("DATA"), keyword, indexKey, value.typeName(), value.toString()});
}

QString IFCmdMessage(const QString& text)
{
    return IFCommandText::join({QStringLiteral("MSG"), text});
}

QString IFCmdMsgBox(const QString& keyword, const QString& buttons, const QString& title, const QString& message)
{
    return IFCommandText::join({QStringLiteral("MSGBOX"),
                                keyword,
                                buttons.isEmpty() ? QStringLiteral("OK") : buttons,
                                title.isEmpty() ? QGuiApplication::applicationDisplayName() : title,
                                message});
}

QString IFCmdSaveFile(const QString& keyword, const QString& filter, const QString& initialPath)
{
    return IFCommandText::join({QStringLiteral("SAVE_FILE"), keyword, filter, initialPath});
}

QString IFCmdLoadFile(const QString& keyword, const QString& filter, const QString& initialPath)
{
    return IFCommandText::join({QStringLiteral("LOAD_FILE"), keyword, filter, initialPath});
}

QString IFCmdSelectDir(const QString& keyword, const QString& initialFolder)
{
    return IFCommandText::join({QStringLiteral("SELECT_DIR"), keyword, initialFolder});
}

QString IFCmdPrinterSetting()
{
    return QStringLiteral("PRINTER_SETTING");
}

QString IFCmdFormModeless()
{
    return QStringLiteral("FORM_MODELESS");
}

QString IFCmdFormModal()
{
    return QStringLiteral("FORM_MODAL");
}

QString IFCmdFormTopMost()
{
    return QStringLiteral("FORM_TOPMOST");
}

QString IFCmdFormNoTopMost()
{
    return QStringLiteral("FORM_NOTOPMOST");
}

QString IFCmdVisible(bool visible)
{
    return IFCommandText::join({QStringLiteral("VISIBLE"), visible ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
}

QString IFCmdChangeWindowState(int windowState)
{
    return IFCommandText::join({QStringLiteral("CHANGE_WINDOW_STATE"), QString::number(windowState)});
}

QString IFCmdChangeTitle(const QString& title)
{
    return IFCommandText::join({QStringLiteral("CHANGE_TITLE"), title});
}

QString IFCmdCenterInScreen()
{
    return QStringLiteral("CENTER_IN_SCREEN");
}

QString IFCmdCenterInMDI(qint32 left, qint32 top, qint32 width, qint32 height)
{
    return IFCommandText::join({QStringLiteral("CENTER_IN_MDI"),
                                QString::number(left),
                                QString::number(top),
                                QString::number(width),
                                QString::number(height)});
}

QString IFCmdTaskTrayAdd(const QString& iconFile, const QString& tip)
{
    return IFCommandText::join({QStringLiteral("TASKTRAY_ADD"), iconFile, tip});
}

QString IFCmdTaskTrayDelete()
{
    return QStringLiteral("TASKTRAY_DELETE");
}

QString IFCmdTaskTrayModify(const QString& iconFile, const QString& tip)
{
    return IFCommandText::join({QStringLiteral("TASKTRAY_MODIFY"), iconFile, tip});
}

QString IFCmdTaskTrayNimModify(const QString& iconFile, const QString& tip)
{
    return IFCommandText::join({QStringLiteral("TASKTRAY_NIM_MODIFY"), iconFile, tip});
}

QString IFCmdSetFocus()
{
    return QStringLiteral("SET_FOCUS");
}

} // namespace velmoro::InterfaceCommands
