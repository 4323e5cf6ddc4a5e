#pragma once

#include <functional>
#include <utility>

namespace velmoro {

// A notification goes synchronously to the one object that subscribed to it; raising one nobody
// subscribed to does nothing. Used by classes whose names moc cannot read.
template <typename... Args>
class Notification
{
public:
    using Handler = std::function<void(Args...)>;

    void subscribe(Handler handler) { m_handler = std::move(handler); }
    void operator()(Args... args) const
    {
        if (m_handler)
            m_handler(args...);
    }

private:
    Handler m_handler;
};

} // namespace velmoro
