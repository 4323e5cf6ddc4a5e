#pragma once

#include <QString>

namespace velmoro {

// Why an update run stopped; each kind has the one message the user sees.
struct UpdateFailure
{
    enum class Kind {
        NoProgramFile, // no usable program file for the newest version, or no update info at all
        NoDownloads, // an update is needed but the newest version names no file
        DownloadFailed, // a file could not be fetched
        Unexpected, // the program folder, the settings file or the launch failed
        // Refusals: the folder is left as it was and the installed program is started after the message.
        Untrusted, // the update info is unsigned, or not signed by the release key
        Expired, // the signed update info is past its expiry
        OlderRelease, // the signed update info offers a version older than the installed one
        FileRefused, // a file of the release breaks what the signed info says of it (detail names it)
        InfoRefused, // the update info's address, or a redirect of it, is not allowed (detail names it)
    };

    Kind kind;
    QString version; // the newest version, for the messages that name it
    QString detail = {}; // FileRefused: the line naming the file and what was wrong; InfoRefused: the address
    QString installed = {}; // OlderRelease: the installed version

    QString messageText() const;
    // Whether the installed program is still started after the message.
    bool startsInstalledProgram() const;
};

} // namespace velmoro
