#pragma once

#include <QString>

namespace velmoro {

// Where the settings file (and the log beside it) lives: beside the program in a folder the user owns
// (the portable folder, the build folder), else in the user's configuration folder, since an installed
// package's program folder belongs to the package manager.
class SettingsLocation
{
public:
    static constexpr const char* FileName = "velmoro.ini";

    // True for a program folder the package manager owns: one that cannot be written, or a system
    // program folder (…/usr/bin, …/usr/local/bin, …/usr/lib/velmoro) even when written by root.
    static bool isPackageManaged(const QString& programFolder);
    // The settings folder under the user's configuration folder (XDG_CONFIG_HOME or ~/.config), with a
    // trailing "/".
    static QString userConfigFolder();
    // The folder the settings file goes in, with a trailing "/".
    static QString folder(const QString& programFolder);
    // The settings file for this program folder; explicit (from --settings) wins when not empty.
    static QString settingsFile(const QString& programFolder, const QString& explicitFile = {});
    // Before the first start with this settings file: creates its folder and returns the line that tells
    // the user where the settings and the log are kept; "" when the file exists already.
    static QString prepareFirstStart(const QString& settingsFile);
    // Creates folder and any missing parents readable by the owner only (0700). True when it exists.
    static bool makeOwnerOnlyPath(const QString& folder);
};

} // namespace velmoro
