#pragma once

#include <QByteArray>
#include <QString>

namespace velmoro {

// Whether the embedded browser can start here with its sandbox. Chromium refuses to run as root and
// needs user namespaces for its sandbox; where it cannot start, making the web view takes the whole
// program down. The sandbox is never switched off here: only the user can, knowingly, through Qt
// WebEngine's own settings.
class BrowserSandbox
{
public:
    struct Facts
    {
        bool root = false;
        bool userNamespaces = true;
        QByteArray disableSandbox; // QTWEBENGINE_DISABLE_SANDBOX
        QByteArray chromiumFlags; // QTWEBENGINE_CHROMIUM_FLAGS
    };

    // The facts of this process and system.
    static Facts current();
    // What keeps the browser from starting, for the user with what to do about it; "" when it can start.
    static QString obstacle(const Facts& facts);
    // Whether this system lets an unprivileged process make a user namespace (tried in a child process).
    static bool userNamespacesWork();
};

} // namespace velmoro
