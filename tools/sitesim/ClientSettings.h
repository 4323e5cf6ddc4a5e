#pragma once

#include "tools/sitesim/Scenario.h"

#include <QString>

namespace velmoro::sitesim::ClientSettings {

// Points a Velmoro settings file at this simulator: the site's host names in "Hosts", reached through
// the simulator as the program's proxy, and the maker's and update servers straight at it. The
// scenario's client block adds its account when the file has none, and its registrations, groups and
// group counts when the file has no registration. Other entries stay as they are. False when the file
// cannot be written.
bool write(const QString& iniPath, const Scenario& scenario, quint16 port);

} // namespace velmoro::sitesim::ClientSettings
