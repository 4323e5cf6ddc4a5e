/*
 * Defines the updater's logging category, filterable under velmoro.updater.
 */
#include "UpdaterLog.h"

namespace velmoro {

Q_LOGGING_CATEGORY(lcUpdater, "velmoro.updater")

} // namespace velmoro
