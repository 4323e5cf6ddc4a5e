#include "web/WebLog.h"

namespace velmoro {

Q_LOGGING_CATEGORY(lcWeb, "velmoro.web")

} // namespace velmoro
