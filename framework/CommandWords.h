#pragma once

#include <QString>

namespace velmoro {

// The first words of the command texts the interface manager hands a window's driver.
namespace CommandWords {
inline const QString Data = QStringLiteral("DATA");
inline const QString Message = QStringLiteral("MSG");
inline const QString MessageBox = QStringLiteral("MSGBOX");
inline const QString SaveFile = QStringLiteral("SAVE_FILE");
inline const QString LoadFile = QStringLiteral("LOAD_FILE");
inline const QString SelectDir = QStringLiteral("SELECT_DIR");
inline const QString PrinterSetting = QStringLiteral("PRINTER_SETTING");
inline const QString Modeless = QStringLiteral("FORM_MODELESS");
inline const QString Modal = QStringLiteral("FORM_MODAL");
inline const QString TopMost = QStringLiteral("FORM_TOPMOST");
inline const QString NotTopMost = QStringLiteral("FORM_NOTOPMOST");
inline const QString Visible = QStringLiteral("VISIBLE");
inline const QString True = QStringLiteral("TRUE");
inline const QString False = QStringLiteral("FALSE");
inline const QString ChangeWindowState = QStringLiteral("CHANGE_WINDOW_STATE");
inline const QString ChangeTitle = QStringLiteral("CHANGE_TITLE");
inline const QString CenterInScreen = QStringLiteral("CENTER_IN_SCREEN");
inline const QString CenterInMdi = QStringLiteral("CENTER_IN_MDI");
inline const QString TrayAdd = QStringLiteral("TASKTRAY_ADD");
inline const QString TrayDelete = QStringLiteral("TASKTRAY_DELETE");
inline const QString TrayModify = QStringLiteral("TASKTRAY_MODIFY");
inline const QString TrayNimModify = QStringLiteral("TASKTRAY_NIM_MODIFY");
inline const QString SetFocus = QStringLiteral("SET_FOCUS");
inline const QString AccessLock = QStringLiteral("ACCESS_LOCK");
inline const QString AccessUnlock = QStringLiteral("ACCESS_UNLOCK");
} // namespace CommandWords

// The button sets of a message box; the answer comes back as the box's keyword followed by the
// button's word ("Yes", "No", "Cancel", "OK").
namespace MessageBoxButtons {
inline const QString Ok = QStringLiteral("OK");
inline const QString Yes = QStringLiteral("Yes");
inline const QString YesNo = QStringLiteral("YesNo");
} // namespace MessageBoxButtons

} // namespace velmoro
