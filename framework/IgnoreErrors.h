#pragma once

#include <QLoggingCategory>

#include <exception>

namespace velmoro {

// Runs one step of a framework walk whose failures must not stop the walk: an exception is logged and
// swallowed. Returns whether the step completed.
template <typename Step>
bool ignoreErrors(const QLoggingCategory& (*category)(), const char* what, Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        qCDebug(category) << what << "failed and was skipped:" << e.what();
    } catch (...) {
        qCDebug(category) << what << "failed and was skipped";
    }
    return false;
}

} // namespace velmoro
