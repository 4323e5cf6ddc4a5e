#pragma once

#include <QLoggingCategory>

namespace velmoro {

// Bad input from servers and pages is reported here; texts never carry cookie values or passwords.
Q_DECLARE_LOGGING_CATEGORY(lcWeb)

} // namespace velmoro
