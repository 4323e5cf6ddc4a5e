#pragma once

#include "tools/sitesim/HostMap.h"

#include <QString>

namespace velmoro::sitesim::ClientSettings {

// Points a Velmoro settings file at this simulator: the site's host names in "Hosts", reached through
// the simulator as the program's proxy, and the maker's and update servers straight at it. Other
// entries of the file stay as they are. False when the file cannot be written.
bool Write(const QString& iniPath, const HostNames& hosts, quint16 port);

} // namespace velmoro::sitesim::ClientSettings
