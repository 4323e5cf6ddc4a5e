/*
 * Declares the updater's logging category for every file that logs updater messages.
 */
#pragma once

#include <QLoggingCategory>

namespace velmoro {

Q_DECLARE_LOGGING_CATEGORY(lcUpdater)

} // namespace velmoro
