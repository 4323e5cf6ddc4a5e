#pragma once

#include <QString>

namespace velmoro {

// The settings file "velmoro.ini": its sections and the keys more than one part of the program reads.
namespace SettingsKeys {
inline const QString FileName = QStringLiteral("velmoro.ini");
inline const QString ApplicationSection = QStringLiteral("Application Setting");
inline const QString AuctionSection = QStringLiteral("AuctionID");
inline const QString GroupingSection = QStringLiteral("Grouping");
inline const QString GroupCountSection = QStringLiteral("Grouping Count");
inline const QString WindowSection = QStringLiteral("Window");
inline const QString HostsSection = QStringLiteral("Hosts");
inline const QString WebSection = QStringLiteral("Web");
inline const QString LoginId = QStringLiteral("LoginID");
inline const QString EncodedPassword = QStringLiteral("EncodedPasswd");
inline const QString Version = QStringLiteral("version");
} // namespace SettingsKeys

} // namespace velmoro
