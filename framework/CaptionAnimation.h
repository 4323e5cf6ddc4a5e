#pragma once

class QWidget;

namespace velmoro {

// A short outline that shrinks from the window's rectangle to the top-left corner of the screen, as a
// window does when it goes to the notification area. It runs on its own; the caller does not wait.
class CaptionAnimation
{
public:
    static void animeWindow(const QWidget* window);
};

} // namespace velmoro
