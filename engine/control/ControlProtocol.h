#pragma once

#include <QString>

namespace velmoro {

// The command line client's requests to a running Velmoro and its answers: one JSON object per line.
namespace ControlCommandNames {
inline const QString Add = QStringLiteral("add");
inline const QString Update = QStringLiteral("update");
inline const QString Remove = QStringLiteral("remove");
inline const QString List = QStringLiteral("list");
inline const QString Log = QStringLiteral("log");
inline const QString SignIn = QStringLiteral("signin");
inline const QString Account = QStringLiteral("account");
inline const QString Status = QStringLiteral("status");
inline const QString Quit = QStringLiteral("quit");
inline const QString Web = QStringLiteral("web");
} // namespace ControlCommandNames

namespace ControlLimits {
// Bytes of one request line: the running program refuses a longer one, and the client does not send it.
inline constexpr qint64 LongestRequest = 64 * 1024;
} // namespace ControlLimits

namespace ControlFields {
inline const QString Command = QStringLiteral("command");
inline const QString Ok = QStringLiteral("ok");
inline const QString Error = QStringLiteral("error");
inline const QString Id = QStringLiteral("id");
inline const QString Password = QStringLiteral("password");
inline const QString Limit = QStringLiteral("limit");
inline const QString Lead = QStringLiteral("lead");
inline const QString Quantity = QStringLiteral("quantity");
inline const QString Method = QStringLiteral("method");
inline const QString Group = QStringLiteral("group");
inline const QString Title = QStringLiteral("title");
inline const QString State = QStringLiteral("state");
inline const QString Price = QStringLiteral("price");
inline const QString End = QStringLiteral("end");
inline const QString SecondsLeft = QStringLiteral("secondsLeft");
inline const QString Auctions = QStringLiteral("auctions");
inline const QString LoginId = QStringLiteral("loginId");
inline const QString LoginState = QStringLiteral("loginState");
inline const QString SignedIn = QStringLiteral("signedIn");
inline const QString NextSignIn = QStringLiteral("nextSignIn");
inline const QString SignInRetryAt = QStringLiteral("signInRetryAt");
inline const QString NextBidAt = QStringLiteral("nextBidAt");
inline const QString NextBidId = QStringLiteral("nextBidId");
inline const QString SleepLockNeeded = QStringLiteral("sleepLockNeeded");
inline const QString SleepLockHeld = QStringLiteral("sleepLockHeld");
// What the check of the bid path found for a row, the standing warning of a row (absent when none), and
// every standing warning and site change of the program.
inline const QString Check = QStringLiteral("check");
inline const QString Warning = QStringLiteral("warning");
inline const QString Warnings = QStringLiteral("warnings");
inline const QString SiteChanges = QStringLiteral("siteChanges");
inline const QString Lines = QStringLiteral("lines");
inline const QString Follow = QStringLiteral("follow");
inline const QString Line = QStringLiteral("line");
inline const QString Action = QStringLiteral("action"); // web: on, off, status, password
inline const QString Address = QStringLiteral("address");
inline const QString Port = QStringLiteral("port");
inline const QString Enabled = QStringLiteral("enabled");
inline const QString Listening = QStringLiteral("listening");
inline const QString Url = QStringLiteral("url");
inline const QString Fingerprint = QStringLiteral("fingerprint");
inline const QString PasswordSet = QStringLiteral("passwordSet");
inline const QString NoGroup = QStringLiteral("none"); // the group value that takes an auction out of its group
} // namespace ControlFields

} // namespace velmoro
