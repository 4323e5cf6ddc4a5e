#include <QtGlobal>

namespace {

// CI runs the tests as root without a display or GPU: the browser's sandbox refuses root and there is
// nothing to render on. This holds for these tests only; the program keeps the sandbox. Set before
// main, so before the browser starts.
const bool browserFlagsSet = [] {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    return true;
}();

} // namespace
