#pragma once

#include <QString>

namespace velmoro {

// Data of the "Main" area. The toolbar's entries of the selected auction carry the auction list's
// column names (AuctionColumns).
namespace MainKeys {
inline const QString LoginId = QStringLiteral("LoginID");
inline const QString Password = QStringLiteral("Passwd");
inline const QString PasswordUnreadable = QStringLiteral("パスワード破損");
inline const QString SettingsPath = QStringLiteral("設定パス");
inline const QString LoginState = QStringLiteral("ログイン状況");
inline const QString NextSignIn = QStringLiteral("次回ログイン時間");
inline const QString DefaultLeadSeconds = QStringLiteral("設定時間Default");
inline const QString DefaultQuantity = QStringLiteral("設定個数Default");
inline const QString CurrentTime = QStringLiteral("現在時間");
inline const QString PanelChoice = QStringLiteral("OPメニュー");
inline const QString StepMethodEnabled = QStringLiteral("OBじわじわEnabled");
inline const QString Notifications = QStringLiteral("デスクトップ通知");
inline const QString StatusMessage = QStringLiteral("StatusMessage");
} // namespace MainKeys

// The "ログイン状況" values.
namespace LoginStates {
inline const QString Connecting = QStringLiteral("接続中");
inline const QString SignedIn = QStringLiteral("成功");
inline const QString Failed = QStringLiteral("失敗");
} // namespace LoginStates

// Messages to the "Main" area: the buttons' and menu items' names, the countdown and the lists' news.
namespace MainMessages {
inline const QString Register = QStringLiteral("BT登録更新");
inline const QString Delete = QStringLiteral("BT削除");
inline const QString Fetch = QStringLiteral("BT最新情報取得");
inline const QString FetchAll = QStringLiteral("BTすべて最新取得");
inline const QString Clean = QStringLiteral("BT掃除");
inline const QString ItemPage = QStringLiteral("BTHP");
inline const QString SignInAgain = QStringLiteral("BT再ログイン");
inline const QString Account = QStringLiteral("BTユーザー登録");
inline const QString Notifications = QStringLiteral("BTデスクトップ通知");
inline const QString ImportWatchList = QStringLiteral("BTウォッチリスト取り込み");
inline const QString Countdown = QStringLiteral("MSGカウントダウン");
inline const QString AuctionIdChanged = QStringLiteral("MSGオークションID変更");
inline const QString AccountChanged = QStringLiteral("MSGアカウント変更");
inline const QString GroupsChanged = QStringLiteral("MSGグループ更新");
inline const QString AuctionListChanged = QStringLiteral("MSGRefオークション入札リストXML");
inline const QString GroupCountsChanged = QStringLiteral("MSGRefグルーピング個数リストXML");
inline const QString Quit = QStringLiteral("END"); // the exit question's keyword
inline const QString QuitConfirmed = QStringLiteral("ENDYes"); // its "Yes" answer
} // namespace MainMessages

// Messages to the main window.
namespace MainWindowCommands {
inline const QString TimerOn = QStringLiteral("タイマーON");
inline const QString TimerOff = QStringLiteral("タイマーOFF");
inline const QString AccessStarted = QStringLiteral("DB_ACCESS_START_KEY"); // the status bar's access light on
inline const QString AccessEnded = QStringLiteral("DB_ACCESS_END_KEY");
} // namespace MainWindowCommands

// The "OP入札方法" choices.
namespace BidMethods {
inline const QString OneShot = QStringLiteral("一発");
inline const QString Stepwise = QStringLiteral("じわじわ");
} // namespace BidMethods

} // namespace velmoro
