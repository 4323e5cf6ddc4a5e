#pragma once

#include <QString>

namespace velmoro {

// One message for the desktop's notification popup. No password or cookie ever goes into one: the
// desktop may keep its notifications in a history others can read.
struct DesktopNotice
{
    QString summary;
    QString body;
    // Something the user has to act on (a missed bid, a failed sign-in): the desktop keeps it showing.
    bool urgent = false;
};

// Where the main logic's notices go. Show never waits for the desktop: it is called from the countdown,
// which must not be held up by a slow notification service.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    virtual void show(const DesktopNotice& notice) = 0;
};

} // namespace velmoro
