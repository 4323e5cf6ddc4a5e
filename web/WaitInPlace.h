#pragma once

#include <QCoro/QCoroTask>

#include <utility>

namespace velmoro {

// Waits for task where it stands, in a nested event loop, for a caller whose state lives on its stack
// (a sign-in from the windows, the watch-list import, the updater's downloads). Bids and fetches never
// wait this way, so they run on unhindered meanwhile; what still does is named by this one function.
template <typename T>
T waitInPlace(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace velmoro
